/*
 * Turns rows of OptionRule into a working getopt_long parser and stores the values of the options
 * shared by the modes. A caller takes the rows from SharedOptionRules, may tighten some with
 * AddCheck and append its own, then hands them to ParseCommandLine, which calls each row's `take`
 * as its option is met. The rows write through references into the caller's SharedOptions, so that
 * object must stay in place until parsing ends. CheckSharedOptions comes last, as it needs the
 * finished set of given names.
 */
#include "tools/render/cli/command_line.h"

#include <getopt.h>

#include <stdexcept>

#include "tools/render/common/option_values.h"
#include "tools/render/common/render_error.h"

namespace morvex::render {
namespace {

// getopt_long's answer for the long names of rule i; short forms answer
// their letter.
constexpr int kFirstRuleCode = 256;

// -t: every list given adds its items.
void TakeTransitions(SharedOptions& shared, const std::string& list)
{
    // Without this test an empty list would reach the loop and be reported as an empty item.
    if (list.empty()) throw UsageError("--transition ''", "names no transition");
    // Items are gathered here first, so a list refused halfway adds nothing to `shared`.
    std::vector<std::string> items;
    for (std::size_t start = 0;;) {
        // "a,b" gives "a", then "b" from start 2. "a," gives "a", then an empty item at the end of
        // the text, which is refused just like "a,,b".
        const std::size_t comma = list.find(',', start);
        items.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (items.back().empty()) throw UsageError("--transition " + list, "an empty item in the list");
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    shared.transitions.insert(shared.transitions.end(), items.begin(), items.end());
    // Keeps the lists as typed, joined by commas: -t a,b -t c leaves "a,b,c".
    shared.transitions_text += (shared.transitions_text.empty() ? "" : ",") + list;
}

// The rule getopt_long answered `code` for, or null.
const OptionRule* RuleFor(const std::vector<OptionRule>& rules, int code)
{
    // Codes from 256 up are row numbers: 257 is row 1, --hold among the shared rows. Letters lie
    // below 256, so the two kinds cannot be confused.
    if (code >= kFirstRuleCode && code < kFirstRuleCode + static_cast<int>(rules.size()))
        return &rules[static_cast<std::size_t>(code - kFirstRuleCode)];
    // The test for 0 keeps rows without a short form from matching a code of 0.
    for (const OptionRule& rule : rules)
        if (rule.letter != 0 && rule.letter == code) return &rule;
    return nullptr;
}

}  // namespace

std::vector<OptionRule> SharedOptionRules(SharedOptions& s)
{
    // A row's position becomes its getopt_long code, but callers find rows by long name, so the
    // order here is free.
    return {
        {"transition", 't', true, [&s](const std::string& v) { TakeTransitions(s, v); }},
        {"hold", 0, true, TakeSeconds("--hold", s.hold)},
        {"duration", 0, true, TakeSeconds("--duration", s.duration)},
        {"size", 's', true, [&s](const std::string& v) { ParseFrameSize(v, s.width, s.height); }},
        {"fit", 0, true, [&s](const std::string& v) { s.fit = ParsePictureFit(v); }},
        {"background", 0, true, [&s](const std::string& v) { s.background = ParseColour(v, "--background"); }},
        {"quality", 0, true,
         [&s](const std::string& v) {
             // 0 passes here because a mode sets its own lower limit through AddCheck; the preview
             // refuses it.
             s.quality = static_cast<int>(ParseNumber("--quality", v, 0, 100, "the quality must be a whole number"));
         }},
        {"plugin", 0, true, [&s](const std::string& v) { s.plugin = v; }},
        {"jobs", 'j', true,
         [&s](const std::string& v) {
             s.jobs = static_cast<unsigned>(
                 ParseNumber("--jobs", v, 0, 1024, "the thread count must be 0 (automatic) to 1024"));
         }},
        {"quiet", 'q', false, [&s](const std::string&) { s.quiet = true; }},
        {"list", 0, false, [&s](const std::string&) { s.list = true; }},
        {"help", 'h', false, [&s](const std::string&) { s.help = true; }},
        {"version", 'V', false, [&s](const std::string&) { s.version = true; }},
    };
}

std::string FitAndBackgroundHelp()
{
    return R"(      --fit cover|contain|blur
                       cover (default): each picture scaled to cover the
                       size, centred, the overflow cropped; contain: scaled
                       to fit inside, on the background; blur: contained,
                       on a blurred, dimmed copy of itself that covers
      --background COLOUR
                       around contained pictures and under transparency:
                       black (default), white, grey, #RRGGBB, #RGB or R,G,B
)";
}

void AddCheck(std::vector<OptionRule>& rules, const std::string& name, std::function<void(const std::string&)> check)
{
    for (OptionRule& rule : rules)
        if (name == rule.name) {
            // The old `take` moves into the new one and runs first, so `check` can read the value
            // already stored. A second AddCheck on the same rule wraps this one and runs after it.
            rule.take = [take = std::move(rule.take), check = std::move(check)](const std::string& value) {
                take(value);
                check(value);
            };
            return;
        }
    // A name that matches no row is a mistake in the program, not on the command line, hence no
    // UsageError.
    throw std::logic_error("no option --" + name + " to check");
}

GivenOptions ParseCommandLine(int argc, char** argv, const std::vector<OptionRule>& rules,
                              const std::function<void(const std::string&)>& operand)
{
    // "-": operands come back in place, as code 1; ":": a missing value
    // comes back as ':', not as an unknown option.
    std::string letters = "-:";
    std::vector<option> table;
    // Holds names and aliases together, so an alias that equals another rule's name is caught too.
    GivenOptions long_names;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const OptionRule& rule = rules[i];
        const int code = kFirstRuleCode + static_cast<int>(i);
        // Both spellings get the same code, so one row serves them and an abbreviation that fits
        // both is not ambiguous to glibc.
        for (const char* name : {rule.name, rule.also}) {
            if (name == nullptr) continue;
            if (!long_names.insert(name).second) throw std::logic_error(std::string("--") + name + " is defined twice");
            table.push_back({name, rule.takes_value ? required_argument : no_argument, nullptr, code});
        }
        if (rule.letter != 0) {
            // The string starts with "-:", so those two characters are refused as letters as well.
            if (letters.find(rule.letter) != std::string::npos)
                throw std::logic_error(std::string("-") + rule.letter + " is defined twice");
            letters += rule.letter;
            if (rule.takes_value) letters += ':';
        }
    }
    // getopt_long finds the end of the table by this row of zeros.
    table.push_back({nullptr, 0, nullptr, 0});

    GivenOptions given;
    // getopt_long keeps its place in globals: start afresh (0 also resets
    // glibc's internal state), quietly.
    optind = 0;
    opterr = 0;
    int code;
    while ((code = getopt_long(argc, argv, letters.c_str(), table.data(), nullptr)) != -1) {
        if (code == 1) {
            operand(optarg);
            continue;
        }
        // optopt holds the letter after a bare -j but the row code after a bare --jobs, which is
        // how the message can repeat the form used.
        if (code == ':') {
            // Named as written when short, by its long name when long.
            const OptionRule* rule = RuleFor(rules, optopt);
            const std::string name = rule == nullptr         ? std::string(argv[optind - 1])
                                     : rule->letter == optopt ? std::string("-") + rule->letter
                                                              : "--" + std::string(rule->name);
            throw UsageError(name, "needs a value (see --help)");
        }
        if (code == '?') {
            // For --quiet=1 optopt is the row code of --quiet: a known option with a value it does
            // not take. For an unknown letter it is that letter, and for an unknown long name 0,
            // so the argument itself is quoted.
            const OptionRule* rule = optopt >= kFirstRuleCode ? RuleFor(rules, optopt) : nullptr;
            if (rule != nullptr) throw UsageError("--" + std::string(rule->name), "takes no value (see --help)");
            throw UsageError(optopt != 0 ? std::string("-") + static_cast<char>(optopt) : std::string(argv[optind - 1]),
                             "unknown option (see --help)");
        }
        const OptionRule* rule = RuleFor(rules, code);
        // Records the long name even when the letter or the alias was typed: -s is found as
        // "size".
        given.insert(rule->name);
        rule->take(optarg != nullptr ? optarg : "");
    }
    // After "--" every argument is an operand.
    for (int i = optind; i < argc; ++i) operand(argv[i]);
    return given;
}

void CheckSharedOptions(const SharedOptions& shared, const GivenOptions& given, std::size_t operands)
{
    // The remaining tests concern --list alone.
    if (!shared.list) return;
    if (operands != 0) throw UsageError("--list", "takes no pictures");
    // The set is sorted, so with several misplaced options the alphabetically first is named, not
    // the first typed.
    for (const std::string& name : given)
        if (name != "list" && name != "plugin") throw UsageError("--" + name, "does nothing with --list");
}

}  // namespace morvex::render
