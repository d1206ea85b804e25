/*
 * Opens a zip archive through libzip and gives its members as streams or whole. ZipArchive::read
 * drains the ZipPart that open returns, so both ways pass the same budget check, and ZipPart::read
 * holds the member to its declared size. A part reads through the archive's handle, so the archive
 * must outlive the reading.
 */
#include "table/zipparts.h"

#include <algorithm>

#include "table/tableerror.h"
#include "textio/textprims.h"

namespace {

[[noreturn]] void nozip() { throw TableError("not an xlsx workbook: the file is no zip archive"); }

}  // namespace

std::unique_ptr<ZipArchive> ZipArchive::openfile(const std::string& path) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!zip) nozip();
    return std::unique_ptr<ZipArchive>(new ZipArchive(zip, {}));
}

std::unique_ptr<ZipArchive> ZipArchive::openbytes(std::string bytes) {
    // The archive reads the bytes where it keeps them.
    std::unique_ptr<ZipArchive> archive(new ZipArchive(nullptr, std::move(bytes)));
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the bytes owned by the archive, so they must be in their final place by now: a
    // short string lives inside its object, and moving it later would leave the source pointing at
    // the old one.
    zip_source_t* source = zip_source_buffer_create(archive->bytes_.data(), archive->bytes_.size(), 0, &error);
    if (source) archive->zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    // Only a successful open takes over the source.
    if (source && !archive->zip_) zip_source_free(source);
    zip_error_fini(&error);
    if (!archive->zip_) nozip();
    return archive;
}

ZipArchive::~ZipArchive() {
    // Null after a failed openbytes. Runs before bytes_ is destroyed, which the handle may still
    // read.
    if (zip_) zip_discard(zip_);
}

std::unique_ptr<ZipPart> ZipArchive::open(const std::string& name, std::uint64_t budget, const char* holds) const {
    const zip_int64_t index = zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0) return nullptr;
    zip_stat_t stat;
    if (zip_stat_index(zip_, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        throw TableError("xlsx part " + showntext(name) + " cannot be read");
    // A size equal to the budget passes. The message rounds down: 16,777,217 bytes are given as 16
    // MB.
    if (stat.size > budget)
        throw TableError("xlsx part " + showntext(name) + " is too large to be " + holds + ": it unpacks to " +
                         std::to_string(stat.size >> 20) + " MB");
    zip_file_t* file = zip_fopen_index(zip_, index, 0);
    if (!file) throw TableError("xlsx part " + showntext(name) + " cannot be read (damaged archive)");
    return std::make_unique<ZipPart>(file, name, stat.size);
}

std::optional<std::string> ZipArchive::read(const std::string& name, std::uint64_t budget, const char* holds) const {
    const std::unique_ptr<ZipPart> part = open(name, budget, holds);
    if (!part) return std::nullopt;
    std::string data(part->size(), '\0');
    // A read may give fewer bytes than asked. The loop still ends, as a part that stops early
    // raises instead of returning 0.
    for (std::size_t got = 0; got < data.size();) got += part->read(data.data() + got, data.size() - got);
    char beyond;
    part->read(&beyond, 1);  // raises for a part longer than it says
    return data;
}

std::size_t ZipPart::read(char* into, std::size_t n) {
    // One byte beyond what is left, to find a part that holds more than it says.
    const std::uint64_t left = size_ - done_;
    // With 2 bytes left and a large n, 3 are asked for; getting 3 shows the part is too long.
    const zip_int64_t got = zip_fread(file_, into, std::min<std::uint64_t>(n, left + 1));
    // A part that ends before its declared size, or goes on beyond it, is damaged.
    if (got < 0 || static_cast<std::uint64_t>(got) > left || (got == 0 && left > 0 && n > 0))
        throw TableError("xlsx part " + showntext(name_) + " cannot be read (damaged archive)");
    done_ += static_cast<std::uint64_t>(got);
    return static_cast<std::size_t>(got);
}
