// libzip's part for the page (zip.h): the directory read from the archive's
// bytes, deflated parts inflated by the page's inflaters.
#include <emscripten/val.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "zip.h"

using emscripten::val;

namespace {

std::uint32_t le16(const unsigned char* p) { return p[0] | p[1] << 8; }
// The bytes 50 4b 05 06 give 0x4b50 | 0x0605 << 16 = 0x06054b50, the end record's signature.
std::uint32_t le32(const unsigned char* p) { return le16(p) | le16(p + 2) << 16; }

constexpr std::uint32_t endsignature = 0x06054b50, entrysignature = 0x02014b50, localsignature = 0x04034b50;
// A 32-bit field holds this value when the real one is in a ZIP64 record.
constexpr std::uint32_t zip64mark = 0xffffffff;

// Reads the central directory that the end record at the archive's tail
// points to; false for bytes that hold none.
bool readdirectory(zip_t& zip) {
    const unsigned char* p = zip.data;
    const std::size_t n = zip.size;
    // 22 bytes is the end record without a comment; the check also keeps n - 22 from wrapping
    // below zero.
    if (n < 22) return false;
    // The end record, after which only its comment of at most 65,535 bytes may come.
    std::size_t end = n - 22;
    // Searches backwards from the last possible place. With 1,000 bytes and a 5-byte comment it
    // starts at 978 and finds the record at 973.
    while (le32(p + end) != endsignature)
        if (end == 0 || n - end >= 22 + 65535) return false;
        else --end;
    const std::uint64_t count = le16(p + end + 10), offset = le32(p + end + 16);
    if (offset == zip64mark) return false;
    std::uint64_t at = offset;
    for (std::uint64_t i = 0; i < count; ++i) {
        // Offsets are 64-bit, so these sums can't wrap, and an entry must end before the end
        // record begins.
        if (at + 46 > end || le32(p + at) != entrysignature) return false;
        const unsigned char* e = p + at;
        // An entry is 46 fixed bytes, then its name, extra field and comment; with a 15-byte name
        // and neither of the others, the next starts 61 bytes on.
        const std::uint64_t namesize = le16(e + 28), next = at + 46 + namesize + le16(e + 30) + le16(e + 32);
        if (next > end) return false;
        ZipEntry entry{std::string(reinterpret_cast<const char*>(e + 46), namesize), le16(e + 10), le32(e + 20),
                       le32(e + 24), le32(e + 42)};
        if (entry.packed == zip64mark || entry.size == zip64mark || entry.header == zip64mark) return false;
        zip.entries.push_back(std::move(entry));
        at = next;
    }
    return true;
}

// Takes charge of zip: on failure it is deleted, along with any entries already read.
zip_t* opened(zip_t* zip) {
    if (readdirectory(*zip)) return zip;
    delete zip;
    return nullptr;
}

val bytesview(const unsigned char* data, std::size_t size) { return val(emscripten::typed_memory_view(size, data)); }

}  // namespace

zip_t* zip_open(const char* path, int, int*) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    auto* zip = new zip_t{std::string(std::istreambuf_iterator<char>(in), {}), nullptr, 0, {}};
    // Set only after the string is in its final place, because moving a short string would move
    // its characters too.
    zip->data = reinterpret_cast<const unsigned char*>(zip->owned.data());
    zip->size = zip->owned.size();
    return opened(zip);
}

zip_t* zip_open_from_source(zip_source_t* source, int, zip_error_t*) {
    zip_t* zip = opened(new zip_t{{}, source->data, source->size, {}});
    // The source is consumed only on success; on failure it remains the caller's. The archive
    // bytes aren't copied and must outlive the zip_t.
    if (zip) delete source;
    return zip;
}

zip_int64_t zip_name_locate(zip_t* zip, const char* name, zip_flags_t flags) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const std::string_view wanted(name);
    const auto same = [&](const std::string& given) {
        if (!(flags & ZIP_FL_NOCASE)) return given == wanted;
        // Sizes are compared first because this form of std::equal takes the second range's length
        // on faith.
        return given.size() == wanted.size() && std::equal(given.begin(), given.end(), wanted.begin(),
                                                           [&](char a, char b) { return lower(a) == lower(b); });
    };
    for (std::size_t i = 0; i < zip->entries.size(); ++i)
        if (same(zip->entries[i].name)) return static_cast<zip_int64_t>(i);
    return -1;
}

int zip_stat_index(zip_t* zip, zip_uint64_t index, zip_flags_t, zip_stat_t* stat) {
    if (index >= zip->entries.size()) return -1;
    stat->valid = ZIP_STAT_SIZE;
    // The size the directory states, not one measured by inflating the part.
    stat->size = zip->entries[index].size;
    return 0;
}

zip_file_t* zip_fopen_index(zip_t* zip, zip_uint64_t index, zip_flags_t) {
    if (index >= zip->entries.size()) return nullptr;
    const ZipEntry& entry = zip->entries[index];
    const unsigned char* local = zip->data + entry.header;
    // The bounds test comes first so that the signature is read only when the 30 fixed bytes lie
    // inside the archive.
    if (entry.header + 30 > zip->size || le32(local) != localsignature) return nullptr;
    // Uses the local header's own name and extra lengths, which may differ from those in the
    // central directory.
    const std::uint64_t start = entry.header + 30 + le16(local + 26) + le16(local + 28);
    if (start + entry.packed > zip->size || (entry.method != 0 && entry.method != 8)) return nullptr;
    // The file keeps a pointer to the archive, which must therefore stay open while the part is
    // read.
    auto* file = new zip_file_t{zip, start, entry.packed};
    if (entry.method == 8) file->inflater = val::module_property("inflatebegin")().as<int>();
    return file;
}

zip_int64_t zip_fread(zip_file_t* file, void* into, zip_uint64_t n) {
    const unsigned char* packed = file->zip->data + file->start;
    if (file->inflater == 0) {
        // A stored part gives at most what is left, then 0 at its end.
        const std::uint64_t count = std::min(n, file->packed - file->at);
        std::memcpy(into, packed + file->at, count);
        file->at += count;
        return static_cast<zip_int64_t>(count);
    }
    // The page's inflater keeps its own position, so each call passes all the compressed bytes and
    // file->at stays unused.
    return val::module_property("inflate")(file->inflater, bytesview(packed, file->packed),
                                           bytesview(static_cast<unsigned char*>(into), n))
        .as<int>();
}

int zip_fclose(zip_file_t* file) {
    // The inflater is ended before the delete, since its number is held in the file.
    if (file->inflater != 0) val::module_property("inflateend")(file->inflater);
    delete file;
    return 0;
}
