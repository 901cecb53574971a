// The grammar of morvex-render's command lines, one for both modes: an
// option is a row (its long name, its short form, whether it takes a
// value, what to do with the value); the options both modes take are the
// same rows in both (SharedOptionRules), and each mode adds rows of its
// own. Parsed by getopt_long, so the usual conventions hold everywhere:
// --name VALUE, --name=VALUE, -x VALUE, -xVALUE, bundled short options,
// unambiguous abbreviations of long names, "--" before operands.
#ifndef MORVEX_RENDER_COMMAND_LINE_H
#define MORVEX_RENDER_COMMAND_LINE_H

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tools/render/common/option_values.h"
#include "tools/render/common/shared_options.h"

namespace morvex::render {

struct OptionRule {
    const char* name;           // the long name: "hold" is --hold
    char letter = 0;            // the short form: 'j' is -j; 0: none
    bool takes_value = false;
    std::function<void(const std::string& value)> take;  // throws UsageError for a bad value
    const char* also = nullptr;  // an older long name kept working, or null
};

// A rule's `take` for seconds (ParseSeconds: "--hold 5: must not be
// negative"), into a double or an optional one.
template <class Seconds>
std::function<void(const std::string&)> TakeSeconds(const char* option, Seconds& into)
{
    return [option, &into](const std::string& value) { into = ParseSeconds(option + (" " + value), value); };
}

// The rows of the options both modes take, filling `shared`: -t,
// --transition; --hold; --duration; -s, --size; --fit; --background;
// --quality; --plugin; -j, --jobs; -q, --quiet; --list; -h, --help; -V,
// --version.
std::vector<OptionRule> SharedOptionRules(SharedOptions& shared);

// The --help lines of --fit and --background, which mean the same in both
// modes.
std::string FitAndBackgroundHelp();

// Runs `check` after rule `name` has taken its value: a mode's own limit
// on a shared option, in its place among the options.
void AddCheck(std::vector<OptionRule>& rules, const std::string& name, std::function<void(const std::string&)> check);

// The long names of the options given.
using GivenOptions = std::set<std::string>;

// Parses argv[1 ...] by `rules`; every operand goes to `operand` in its
// place among the options. Throws UsageError: "OPTION: needs a value",
// "OPTION: takes no value", "OPTION: unknown option", or the rule's own.
GivenOptions ParseCommandLine(int argc, char** argv, const std::vector<OptionRule>& rules,
                              const std::function<void(const std::string&)>& operand);

// What both modes refuse alike once their command line is parsed: --list
// with operands or with any option but --plugin. `operands`: how many were
// given.
void CheckSharedOptions(const SharedOptions& shared, const GivenOptions& given, std::size_t operands);

}  // namespace morvex::render

#endif
