#pragma once
// The part of libzip's interface the xlsx reader uses, for the page: the
// archive's directory is read here, and its deflated parts are inflated as a
// stream by the page's zip library (fflate, through web/site/xlsxhooks.js), so
// that the reader's checks, budgets and messages are the native ones.
#include <cstdint>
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
    const unsigned char* data;
    std::size_t size;
};
inline zip_source_t* zip_source_buffer_create(const void* data, zip_uint64_t size, int, zip_error_t*) {
    return new zip_source_t{static_cast<const unsigned char*>(data), static_cast<std::size_t>(size)};
}
inline void zip_source_free(zip_source_t* source) { delete source; }

// One entry of the central directory.
struct ZipEntry {
    std::string name;
    unsigned method;                  // 0 stored, 8 deflated
    std::uint64_t packed, size;       // compressed and uncompressed bytes
    std::uint64_t header;             // offset of its local header
};

struct zip_t {
    std::string owned;  // the file's bytes, for an archive opened by its path
    const unsigned char* data;
    std::size_t size;
    std::vector<ZipEntry> entries;
};
// Nothing for what is no zip archive (ZIP64 archives included: no workbook
// part comes near 4 GB). zip_open reads the whole file, which the page holds
// in memory anyway; zip_open_from_source takes the source when it opens.
zip_t* zip_open(const char* path, int flags, int* error);
zip_t* zip_open_from_source(zip_source_t* source, int flags, zip_error_t*);
inline void zip_discard(zip_t* zip) { delete zip; }

zip_int64_t zip_name_locate(zip_t* zip, const char* name, zip_flags_t flags);

struct zip_stat_t {
    zip_uint64_t valid = 0;
    zip_uint64_t size = 0;
};
int zip_stat_index(zip_t* zip, zip_uint64_t index, zip_flags_t, zip_stat_t* stat);

// A part being read: a stored one straight from the archive, a deflated one
// through an inflater of the page's.
struct zip_file_t {
    const zip_t* zip;
    std::uint64_t start, packed;  // its compressed bytes in the archive
    std::uint64_t at = 0;         // of a stored part, bytes given
    int inflater = 0;             // 0: stored
};
// Nothing for a local header that is damaged or a method other than these two.
zip_file_t* zip_fopen_index(zip_t* zip, zip_uint64_t index, zip_flags_t);
// -1 for deflated data that is damaged.
zip_int64_t zip_fread(zip_file_t* file, void* into, zip_uint64_t n);
int zip_fclose(zip_file_t* file);
