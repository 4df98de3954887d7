#include "run/png_picture.h"

#include <spng.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>
#include <stdexcept>

#include "app/safe_file.h"

namespace velinto {

namespace {

struct ContextFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw std::runtime_error("The picture \"" + path + "\" cannot be read: " + reason);
}

// Feeds the decoder from the file as it asks, never more than `limit` bytes in all.
struct Source {
    int fd = -1;
    uint64_t read = 0;
    uint64_t limit = 0;
    bool overLimit = false;
    ~Source() {
        if (fd >= 0) ::close(fd);
    }
};

int ReadSource(spng_ctx*, void* user, void* destination, size_t length) {
    Source& source = *static_cast<Source*>(user);
    if (length > source.limit - source.read) {
        source.overLimit = true;
        return SPNG_IO_ERROR;
    }
    auto* out = static_cast<unsigned char*>(destination);
    while (length > 0) {
        const ssize_t got = ::read(source.fd, out, length);
        if (got == 0) return SPNG_IO_EOF;
        if (got < 0) {
            if (errno == EINTR) continue;
            return SPNG_IO_ERROR;
        }
        out += got;
        length -= static_cast<size_t>(got);
        source.read += static_cast<uint64_t>(got);
    }
    return 0;
}

// The bytes of the image's rows before compression, filter bytes included.
uint64_t RawImageBytes(const spng_ihdr& ihdr) {
    const unsigned channels = ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR         ? 3
                              : ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ? 2
                              : ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ? 4
                                                                                   : 1;
    const uint64_t rowBits = uint64_t(ihdr.width) * channels * ihdr.bit_depth;
    return uint64_t(ihdr.height) * (1 + (rowBits + 7) / 8);
}

// Before the header: the signature and the header chunk; the rest of that is a damaged file.
constexpr uint64_t kHeaderLimit = 64 * 1024;
// Room for compression that grows the data a little, small chunks and ancillary chunks.
constexpr uint64_t kSlackBytes = 16ull << 20;

}  // namespace

DecodedPicture DecodePngFile(const FileAt& file) {
    const std::string& path = file.path;
    Source source;
    source.fd = OpenRegularFile(file, false);  // the picture's name is the program's own: no link
    source.limit = kHeaderLimit;
    std::unique_ptr<spng_ctx, ContextFree> ctx(spng_ctx_new(0));
    if (!ctx) Fail(path, "not enough memory");
    // Checksums are verified (the default); image limits are ours, below.
    spng_set_png_stream(ctx.get(), ReadSource, &source);
    spng_ihdr ihdr{};
    if (int e = spng_get_ihdr(ctx.get(), &ihdr)) Fail(path, spng_strerror(e));
    // Two limits: each side, and the area (which a picture within the sides can pass).
    const bool sideTooLong = ihdr.width > kMaxPictureSide || ihdr.height > kMaxPictureSide;
    if (sideTooLong || uint64_t(ihdr.width) * ihdr.height * 4 > kMaxPictureBytes)
        throw std::runtime_error(
            "The picture \"" + path + "\" is too large to show: " + std::to_string(ihdr.width) + " by " +
            std::to_string(ihdr.height) + " pixels (at most " +
            (sideTooLong ? std::to_string(kMaxPictureSide) + " on a side)."
                         : std::to_string(kMaxPictureBytes / 4) + " pixels in all, such as 8192 by 8192)."));
    // The header tells what the picture needs: a file holding far more is not read on.
    source.limit = source.read + 2 * RawImageBytes(ihdr) + kSlackBytes;
    spng_set_chunk_limits(ctx.get(), source.limit, source.limit);
    size_t size = 0;
    if (int e = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size)) Fail(path, spng_strerror(e));
    DecodedPicture picture;
    picture.width = ihdr.width;
    picture.height = ihdr.height;
    try {
        picture.rgba.resize(size);
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("The picture \"" + path + "\" is too large to show: not enough memory");
    }
    if (int e = spng_decode_image(ctx.get(), picture.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS)) {
        if (source.overLimit)
            Fail(path, "the file holds more data than a picture of " + std::to_string(ihdr.width) + " by " +
                           std::to_string(ihdr.height) + " pixels needs");
        Fail(path, spng_strerror(e));
    }
    return picture;
}

}  // namespace velinto
