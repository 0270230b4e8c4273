/*
 * Turns PNG files into RGBA pixels and back through libpng's simplified image API; an empty string
 * means success, other text is the reason for failure. Both readers start with beginRead, which
 * takes the header and leaves libpng's read state in the image. The caller then finishes the read
 * or frees the image.
 */
#include "runtime/png_io.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Reads the header into `image`; "" on success, else the reason.
std::string beginRead(const std::string& path, png_image& image) {
    // libpng's own message for a missing file is vague; fopen's errno says more.
    FILE* probe = std::fopen(path.c_str(), "rb");
    if (!probe) return std::strerror(errno);
    std::fclose(probe);
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return image.message;
    // Checked before anything is allocated for it: a header may claim any size.
    if (image.width > maxPictureSide || image.height > maxPictureSide) {
        // Frees only libpng's read state; width and height stay readable for the message. A side
        // of 8192 passes, 8193 does not.
        png_image_free(&image);
        return "it is " + std::to_string(image.width) + "x" + std::to_string(image.height) + ", larger than " +
               std::to_string(maxPictureSide) + "x" + std::to_string(maxPictureSide);
    }
    return "";
}

}  // namespace

std::string readPngSize(const std::string& path, int& width, int& height) {
    png_image image;
    std::string reason = beginRead(path, image);
    if (!reason.empty()) return reason;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    png_image_free(&image);
    return "";
}

std::string decodePng(const std::string& path, Pixels& out) try {
    png_image image;
    std::string reason = beginRead(path, image);
    if (!reason.empty()) return reason;
    image.format = PNG_FORMAT_RGBA;
    // The size depends on the format, so that is set first. The largest picture let through takes
    // 8192 * 8192 * 4 bytes, 256 MiB.
    std::vector<unsigned char> buffer(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
        std::string reason = image.message;
        png_image_free(&image);
        return reason;
    }
    // Written only once the pixels are decoded, so a failure leaves `out` as it was.
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba = std::move(buffer);
    return "";
} catch (const std::bad_alloc&) {
    return "not enough memory to decode it";
}

std::string encodePng(const std::string& path, const Pixels& pixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.width);
    image.height = static_cast<png_uint_32>(pixels.height);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 means rows packed without gaps: rgba must hold width * height * 4 bytes.
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.rgba.data(), 0, nullptr)) return image.message;
    return "";
}
