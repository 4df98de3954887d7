#include "run/png_picture.h"

#include <spng.h>

#include <memory>
#include <stdexcept>

#include "app/file_io.h"

namespace velinto {

namespace {

struct ContextFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

[[noreturn]] void Fail(const std::string& path, int error) {
    throw std::runtime_error("The picture \"" + path + "\" cannot be read: " + spng_strerror(error));
}

}  // namespace

DecodedPicture DecodePngFile(const std::string& path) {
    const std::string bytes = ReadFileBytes(path);
    std::unique_ptr<spng_ctx, ContextFree> ctx(spng_ctx_new(0));
    if (!ctx) throw std::runtime_error("Out of memory");
    // Checksums are verified (the default); image limits are ours, below.
    spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
    spng_ihdr ihdr{};
    if (int e = spng_get_ihdr(ctx.get(), &ihdr)) Fail(path, e);
    if (ihdr.width > kMaxPictureSide || ihdr.height > kMaxPictureSide ||
        uint64_t(ihdr.width) * ihdr.height * 4 > kMaxPictureBytes)
        throw std::runtime_error("The picture \"" + path + "\" is too large to show: " + std::to_string(ihdr.width) +
                                 " by " + std::to_string(ihdr.height) + " pixels (at most " +
                                 std::to_string(kMaxPictureSide) + " on a side).");
    size_t size = 0;
    if (int e = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size)) Fail(path, e);
    DecodedPicture picture;
    picture.width = ihdr.width;
    picture.height = ihdr.height;
    picture.rgba.resize(size);
    if (int e = spng_decode_image(ctx.get(), picture.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
        Fail(path, e);
    return picture;
}

}  // namespace velinto
