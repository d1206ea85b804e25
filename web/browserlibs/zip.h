#pragma once
// The part of libzip's interface the xlsx reader uses, for the page: the
// archive is read by the browser's zip library (fflate), through the page's
// JavaScript, so that the reader's checks and messages are the native ones.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using zip_int64_t = std::int64_t;
using zip_uint64_t = std::uint64_t;
using zip_flags_t = unsigned;

inline constexpr int ZIP_RDONLY = 16;
inline constexpr zip_flags_t ZIP_FL_NOCASE = 1;
inline constexpr zip_uint64_t ZIP_STAT_SIZE = 4;

struct zip_error_t {};
inline void zip_error_init(zip_error_t*) {}
inline void zip_error_fini(zip_error_t*) {}

// The archive's bytes, not owned.
struct zip_source_t {
    const void* data;
    zip_uint64_t size;
};
inline zip_source_t* zip_source_buffer_create(const void* data, zip_uint64_t size, int, zip_error_t*) {
    return new zip_source_t{data, size};
}
inline void zip_source_free(zip_source_t* source) { delete source; }

// An archive as its central directory lists it: each part's name and declared size.
struct zip_t {
    std::unique_ptr<zip_source_t> source;
    std::vector<std::string> names;
    std::vector<zip_uint64_t> sizes;
};
// Nothing for bytes that are no zip archive; takes the source when it opens.
zip_t* zip_open_from_source(zip_source_t* source, int flags, zip_error_t*);
inline void zip_discard(zip_t* zip) { delete zip; }

zip_int64_t zip_name_locate(zip_t* zip, const char* name, zip_flags_t flags);

struct zip_stat_t {
    zip_uint64_t valid = 0;
    zip_uint64_t size = 0;
};
int zip_stat_index(zip_t* zip, zip_uint64_t index, zip_flags_t, zip_stat_t* stat);

// A part inflated whole when opened; nothing for a damaged one.
struct zip_file_t {
    std::vector<unsigned char> bytes;
    std::size_t at = 0;
};
zip_file_t* zip_fopen_index(zip_t* zip, zip_uint64_t index, zip_flags_t);
zip_int64_t zip_fread(zip_file_t* file, void* into, zip_uint64_t n);
inline int zip_fclose(zip_file_t* file) {
    delete file;
    return 0;
}
