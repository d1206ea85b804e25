#pragma once
// The parts of a zip archive, as an xlsx workbook is made of: each one's
// declared size checked against a budget before a byte of it is inflated.
#include <zip.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class ZipPart;

class ZipArchive {
public:
    // The archive in the file at `path`, or held in `bytes`. Raises a
    // TableError for what is no zip archive.
    static std::unique_ptr<ZipArchive> openfile(const std::string& path);
    static std::unique_ptr<ZipArchive> openbytes(std::string bytes);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // The part `name` to read as a stream, nothing when the archive lacks it.
    // Part names are compared ignoring case, as Office Open XML wants. Raises
    // a TableError, saying what the part was to hold (`holds`, as "a
    // worksheet's"), for one that declares more than `budget` bytes.
    std::unique_ptr<ZipPart> open(const std::string& name, std::uint64_t budget, const char* holds) const;
    // The whole part, read as open reads it.
    std::optional<std::string> read(const std::string& name, std::uint64_t budget, const char* holds) const;

private:
    ZipArchive(zip_t* zip, std::string bytes) : zip_(zip), bytes_(std::move(bytes)) {}
    zip_t* zip_;
    std::string bytes_;  // an archive held in memory
};

// One part's bytes, inflated as they are read.
class ZipPart {
public:
    ZipPart(zip_file_t* file, std::string name, std::uint64_t size) : file_(file), name_(std::move(name)), size_(size) {}
    ~ZipPart() { zip_fclose(file_); }
    ZipPart(const ZipPart&) = delete;
    ZipPart& operator=(const ZipPart&) = delete;

    // Up to n bytes into `into`, 0 at the part's end. Raises a TableError for
    // a damaged archive, and for a part that holds more than it declares.
    std::size_t read(char* into, std::size_t n);
    const std::string& name() const { return name_; }
    std::uint64_t size() const { return size_; }  // as declared
    std::uint64_t done() const { return done_; }  // bytes read so far

private:
    zip_file_t* file_;
    std::string name_;
    std::uint64_t size_, done_ = 0;
};
