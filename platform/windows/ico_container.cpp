// A build-time tool of the Windows build, run on the build machine: writes an .ico file around PNG
// images, one entry each, in the order given. Windows reads PNG entries from Vista on.
// Usage: ico_container OUTPUT.ico IMAGE.png...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr unsigned char PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t IHDR_WIDTH = 16;  // the first chunk, IHDR, gives the width here and the height after it
constexpr std::size_t IHDR_END = 24;
constexpr uint32_t LARGEST_SIDE = 256;  // an entry says 256 as 0
constexpr std::size_t DIRECTORY_SIZE = 6, ENTRY_SIZE = 16;
constexpr uint16_t ICON_TYPE = 1;
constexpr uint16_t BITS_PER_PIXEL = 32;  // what Windows decodes a PNG entry to

struct Image {
    std::string path;
    std::vector<unsigned char> bytes;
    uint32_t width = 0, height = 0;
};

uint32_t big_endian(const std::vector<unsigned char>& bytes, std::size_t at)
{
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

void put16(std::string& out, uint32_t value)
{
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>(value >> 8 & 0xff);
}

void put32(std::string& out, uint32_t value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

bool read_image(Image& image)
{
    std::ifstream in(image.path, std::ios::binary);
    if (!in)
        return false;
    image.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (image.bytes.size() < IHDR_END || !std::equal(std::begin(PNG_SIGNATURE), std::end(PNG_SIGNATURE), image.bytes.begin()))
        return false;
    image.width = big_endian(image.bytes, IHDR_WIDTH);
    image.height = big_endian(image.bytes, IHDR_WIDTH + 4);
    return image.width >= 1 && image.width <= LARGEST_SIDE && image.height >= 1 && image.height <= LARGEST_SIDE;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: ico_container OUTPUT.ico IMAGE.png...\n");
        return 2;
    }
    std::vector<Image> images;
    for (int i = 2; i < argc; ++i) {
        images.push_back({argv[i], {}, 0, 0});
        if (!read_image(images.back())) {
            std::fprintf(stderr, "ico_container: %s is not a PNG image of 1 to 256 pixels a side\n", argv[i]);
            return 1;
        }
    }
    std::string out;
    put16(out, 0);
    put16(out, ICON_TYPE);
    put16(out, static_cast<uint32_t>(images.size()));
    auto offset = static_cast<uint32_t>(DIRECTORY_SIZE + ENTRY_SIZE * images.size());
    for (const Image& image : images) {
        out += static_cast<char>(image.width % LARGEST_SIDE);
        out += static_cast<char>(image.height % LARGEST_SIDE);
        out += '\0';  // no palette
        out += '\0';
        put16(out, 1);  // colour planes
        put16(out, BITS_PER_PIXEL);
        put32(out, static_cast<uint32_t>(image.bytes.size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(image.bytes.size());
    }
    for (const Image& image : images)
        out.append(image.bytes.begin(), image.bytes.end());
    std::ofstream file(argv[1], std::ios::binary);
    file << out;
    if (!file.flush()) {
        std::fprintf(stderr, "ico_container: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
