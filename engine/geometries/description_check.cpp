/*
 * Walks a frame description before it is drawn and turns the first broken rule into a line of
 * text. CheckDescription picks one checker by the description's kind and hands it a BreachWriter,
 * which puts the transition and frame in front of the message. The checkers stop at their first
 * breach, and the result travels in the writer's breach, not in their return values. StopOnBreach
 * then prints that result and aborts, or returns if nothing was found.
 */
#include "engine/geometries/description_check.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "engine/pictures/copy_clip.h"

namespace morvex {

namespace {

// Breaches are said as "<routine> (<slug>), frame a of b, W x H: <what>".
class BreachWriter {
public:
    // Keeps references only, so the listing and the frame must outlive the writer.
    BreachWriter(const TransitionListing& t, const FrameArgs& f) : transition_(t), frame_(f) {}

    // Always true, so that a check reads `return Say(...)`.
    __attribute__((format(printf, 2, 3))) bool Say(const char* format, ...)
    {
        // Set before any formatting, so a breach counts even if its text is cut short or fails.
        breach.found = true;
        const int used = std::snprintf(breach.text, sizeof breach.text, "%s (%s), frame %" PRIu32 " of %" PRIu32
                                       ", %" PRId32 " x %" PRId32 ": ",
                                       transition_.routine, transition_.slug, frame_.a, frame_.b, frame_.width,
                                       frame_.height);
        // snprintf returns the length it wanted, not what it wrote. Without this return, a prefix
        // of 256 or more would make the remaining size below wrap to a huge value.
        if (used < 0 || static_cast<std::size_t>(used) >= sizeof breach.text) return true;
        std::va_list values;
        va_start(values, format);
        std::vsnprintf(breach.text + used, sizeof breach.text - static_cast<std::size_t>(used), format, values);
        va_end(values);
        return true;
    }

    DescriptionBreach breach;

private:
    const TransitionListing& transition_;
    const FrameArgs& frame_;
};

// The enum is stored in a byte, so it can hold values other than its two names.
bool KnownPicture(WhichPicture p) { return p == WhichPicture::kFrom || p == WhichPicture::kTo; }

bool RectanglesBreak(const FrameArgs& f, const FrameDescription& d, BreachWriter* out)
{
    // Add stops storing at 72, so the sum is what the geometry asked for: 80 calls leave 72 stored
    // and 8 lost, reported as 80.
    if (d.lost_copies > 0)
        return out->Say("%d rectangle copies, more than the %d a description holds", d.copy_count + d.lost_copies,
                        FrameDescription::kMaxCopies);
    // Must precede the loop, which indexes the fixed array by this count.
    if (d.copy_count < 0 || d.copy_count > FrameDescription::kMaxCopies)
        return out->Say("a copy count of %d, outside 0 .. %d", d.copy_count, FrameDescription::kMaxCopies);
    const std::int64_t w = f.width, h = f.height;
    for (int i = 0; i < d.copy_count; ++i) {
        const RectCopy& c = d.copies[i];
        if (!KnownPicture(c.picture))
            return out->Say("copy %d takes picture %d, neither the from- nor the to-picture", i,
                            static_cast<int>(c.picture));
        // The fast executor draws the copies clipped so (its pictures have
        // the canvas's size).
        ClippedCopy k;
        // A copy that ClipCopy turns down is skipped, not a breach; one it accepts must have a
        // positive size.
        if (!ClipCopy(c.dx, c.dy, c.w, c.h, c.sx, c.sy, w, h, w, h, &k)) continue;
        const bool inside = k.dx >= 0 && k.dy >= 0 && k.sx >= 0 && k.sy >= 0 && k.w > 0 && k.h > 0 &&
                            k.dx + k.w <= w && k.dy + k.h <= h && k.sx + k.w <= w && k.sy + k.h <= h;
        if (!inside)
            return out->Say("copy %d, clipped, is %" PRId64 " x %" PRId64 " from (%" PRId64 ", %" PRId64
                            ") to (%" PRId64 ", %" PRId64 "), outside the frame",
                            i, k.w, k.h, k.sx, k.sy, k.dx, k.dy);
    }
    return false;
}

bool RowRunsBreak(const FrameArgs& f, const RowRuns& runs, BreachWriter* out)
{
    // Must precede the loop, which calls through this pointer.
    if (runs.fill == nullptr) return out->Say("row runs without a formula");
    if (!KnownPicture(runs.picture))
        return out->Say("row runs of picture %d, neither the from- nor the to-picture", static_cast<int>(runs.picture));
    std::int64_t x0[RowRuns::kBatchRows], x1[RowRuns::kBatchRows];
    for (std::int64_t y0 = 0; y0 < f.height; y0 += RowRuns::kBatchRows) {
        // The last batch may be short: 600 rows go as 256, 256 and 88, which keeps the formula
        // within both arrays.
        const int count = static_cast<int>(f.height - y0 < RowRuns::kBatchRows ? f.height - y0 : RowRuns::kBatchRows);
        runs.fill(runs, y0, count, x0, x1);
        for (int i = 0; i < count; ++i)
            if (x0[i] < 0 || x1[i] < x0[i] || x1[i] > f.width)
                return out->Say("row %" PRId64 " runs from x0 = %" PRId64 " to x1 = %" PRId64
                                ", not within 0 <= x0 <= x1 <= %" PRId32,
                                y0 + i, x0[i], x1[i], f.width);
    }
    return false;
}

bool BarsBreak(const Bars& bars, BreachWriter* out)
{
    if (!KnownPicture(bars.picture))
        return out->Say("bars of picture %d, neither the from- nor the to-picture", static_cast<int>(bars.picture));
    // Both ends are valid: at the last frame, a = b, BarThreshold gives 0, and a bar whose value
    // is 0 still keeps its picture.
    if (bars.threshold < 0 || bars.threshold > 0x7FFF)
        return out->Say("a bar threshold of %" PRId64 ", outside the values' range 0 .. 32767", bars.threshold);
    return false;
}

}  // namespace

DescriptionBreach CheckDescription(const TransitionListing& transition, const FrameArgs& frame,
                                   const FrameDescription& d)
{
    BreachWriter out(transition, frame);
    switch (d.kind) {
    case FrameDescription::kRectangles: RectanglesBreak(frame, d, &out); break;
    case FrameDescription::kRowRuns: RowRunsBreak(frame, d.runs, &out); break;
    case FrameDescription::kStoredRowBars:
    case FrameDescription::kColumnBars: BarsBreak(d.bars, &out); break;
    // Reached when the kind holds a value outside the enumerators.
    default: out.Say("a description of kind %d, which no executor draws", static_cast<int>(d.kind)); break;
    }
    return out.breach;
}

void StopOnBreach(const DescriptionBreach& breach)
{
    if (!breach.found) return;
    std::fprintf(stderr, "morvex: a geometry breaks the description's contract: %s\n", breach.text);
    std::abort();
}

}  // namespace morvex
