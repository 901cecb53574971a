#include "python/src/frame_painting.h"

#include <stdexcept>

#include "engine/engine.h"

namespace morvex::python {

namespace {

bool HasPadding(const PictureLayout& layout) { return layout.stride > std::int64_t{layout.width} * 3; }

// The from-picture as the engine gets it. The frames follow its storage
// order (the horizontal random bars take its stored rows in order), so its
// top row comes first, as in every front end. A 3-byte frame carries the
// from-picture's row padding where both rows have some, as a DIB frame
// does; between NumPy rows those bytes belong to other arrays, so such a
// from-picture goes in packed.
PictureArray EngineFromPicture(const PictureArray& from, const PictureLayout& canvas)
{
    if (!from.EngineAddressable() || !from.TopRowFirst()) return PackedCopy(from);
    const PictureLayout layout = from.Layout(canvas.format);
    if (canvas.format == PixelFormat::kBgr24 && HasPadding(layout) && HasPadding(canvas)) return PackedCopy(from);
    return from;
}

}  // namespace

FramePictures ReadFramePictures(py::handle from, py::handle to, py::handle channels)
{
    FramePictures p{ReadPicture(from, "from_"), ReadPicture(to, "to"), {}};
    if (!p.to.SameShape(p.from))
        throw py::value_error("to: shape " + p.to.ShapeText() + " differs from from_'s " + p.from.ShapeText() +
                              "; give both pictures one size (scale or crop first)");
    p.order = ReadChannelOrder(channels, p.from.channels);
    return p;
}

py::array PaintFrame(int index, FrameNumbers frame, const FramePictures& pictures, py::handle out)
{
    const PictureArray& from = pictures.from;
    const PictureArray& to = pictures.to;
    const ChannelOrder order = pictures.order;
    PictureArray result;
    if (out.is_none()) {
        result = NewFrameArray(from);
    } else {
        result = ReadFrameArray(out, from);
        RequireSeparate(result, from, "from_");
        RequireSeparate(result, to, "to");
    }
    if (result.Empty()) return result.array;

    PictureArray canvas = result.EngineAddressable() ? result : NewFrameArray(from);
    const PictureLayout canvas_layout = canvas.Layout(order.format);
    const PictureArray from_rows = EngineFromPicture(from, canvas_layout);
    const PictureArray to_rows = to.EngineAddressable() ? to : PackedCopy(to);

    const SourcePicture from_picture{from_rows.data + from_rows.FirstStoredRowOffset(), from_rows.Layout(order.format)};
    const SourcePicture to_picture{to_rows.data + to_rows.FirstStoredRowOffset(), to_rows.Layout(order.format)};
    const TargetPicture target{static_cast<std::uint8_t*>(canvas.array.mutable_data()) + canvas.FirstStoredRowOffset(),
                               canvas_layout};
    bool painted = false;
    {
        const py::gil_scoped_release unlocked;
        painted = PaintPixels(index, from_picture, to_picture, target, frame.a, frame.b);
    }
    // Every argument the engine checks has been checked here already.
    if (!painted) throw std::logic_error("morvex: the engine refused a frame whose arguments were checked");
    if (canvas.array.ptr() != result.array.ptr()) result.array[py::ellipsis()] = canvas.array;
    return result.array;
}

}  // namespace morvex::python
