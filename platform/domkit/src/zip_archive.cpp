/*
 * Opens zip archives through libzip, from a path or from bytes in memory, and turns each entry
 * into a std::istream that inflates as it is read. The archive object owns the libzip handle, and
 * the streams only borrow it, so they must be gone before the archive is. Opening an entry does no
 * work by itself; the first read opens the libzip file. Failures to open an archive are thrown as
 * TSZipException, while failures inside an entry show up as the state of its stream.
 */
#include "zip_archive.h"

#include <streambuf>

#include <zip.h>

#include "tessera/ts_exception.h"

namespace Tessera {

namespace {

std::string describe(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  // The text belongs to the error object, so it is copied before zip_error_fini releases it.
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// Inflates one entry in 64 KB steps. The libzip file is closed as soon as the entry has been read
// to its end, so a finished stream holds no inflate state.
class EntryStreambuf final : public std::streambuf {
 public:
  EntryStreambuf(zip_t* archive, std::int64_t index, std::uint64_t size)
      : archive_(archive), index_(index), remaining_(size) {}
  ~EntryStreambuf() override { close(); }

 protected:
  // Called when the buffer is used up. An exception thrown here is caught by the istream's read
  // functions, which set badbit. For an entry of 100000 bytes the first call can deliver 65536 and
  // the second 34464; the next finds remaining_ at 0 and goes to finish().
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (remaining_ == 0) return finish();
    if (file_ == nullptr && !open()) throw std::ios_base::failure("entry cannot be opened");
    if (buffer_.empty()) buffer_.resize(kBufferSize);
    zip_int64_t count = zip_fread(file_, buffer_.data(), buffer_.size());
    // Bytes are still owed at this point, so 0 (early end of data) is as much an error as -1.
    if (count <= 0) {
      close();
      throw std::ios_base::failure("entry data is damaged or cut short");
    }
    // Whatever libzip delivers, the reader gets no more bytes in total than the size given at
    // construction.
    std::uint64_t used = std::min<std::uint64_t>(std::uint64_t(count), remaining_);
    remaining_ -= used;
    setg(buffer_.data(), buffer_.data(), buffer_.data() + used);
    return traits_type::to_int_type(*gptr());
  }

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  bool open() {
    file_ = zip_fopen_index(archive_, zip_uint64_t(index_), 0);
    return file_ != nullptr;
  }
  // At the declared end one more read must find nothing; it also lets libzip report a damaged
  // end of the data.
  int_type finish() {
    // An empty entry was never opened, and a repeated call at the end finds the file already
    // closed; both go straight to eof.
    if (file_ != nullptr) {
      char extra;
      zip_int64_t count = zip_fread(file_, &extra, 1);
      close();
      if (count != 0) throw std::ios_base::failure("entry is longer than declared or damaged");
    }
    // Swapping with an empty vector gives the 64 KB back, which clear() would not do.
    std::vector<char>().swap(buffer_);
    return traits_type::eof();
  }
  // Resetting file_ lets the error path, finish() and the destructor all call this without closing
  // a handle twice.
  void close() {
    if (file_ != nullptr) zip_fclose(file_);
    file_ = nullptr;
  }

  zip_t* archive_;
  std::int64_t index_;
  std::uint64_t remaining_;
  zip_file_t* file_ = nullptr;
  std::vector<char> buffer_;
};

class EntryStream final : public std::istream {
 public:
  EntryStream(zip_t* archive, std::int64_t index, std::uint64_t size)
      : std::istream(nullptr), buffer_(archive, index, size) {
    // The base class is built before buffer_, so it starts without a buffer, which sets badbit.
    // Attaching the buffer here also clears that state.
    rdbuf(&buffer_);
  }

 private:
  EntryStreambuf buffer_;
};

}  // namespace

TSZipArchive::TSZipArchive(zip* archive, std::vector<char> bytes)
    : archive_(archive), bytes_(std::move(bytes)) {}

TSZipArchive::~TSZipArchive() {
  // Closes without writing anything back. It runs before bytes_ is destroyed, which libzip may
  // still be reading from.
  zip_discard(archive_);
}

std::unique_ptr<TSZipArchive> TSZipArchive::openFile(const std::string& path) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (archive == nullptr) throw TSZipException("cannot open package: " + describe(code));
  return std::unique_ptr<TSZipArchive>(new TSZipArchive(archive, {}));
}

std::unique_ptr<TSZipArchive> TSZipArchive::openBytes(std::vector<char> bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 means libzip neither copies nor frees the bytes, so they must outlive the archive.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = source != nullptr ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (archive == nullptr) {
    std::string text = zip_error_strerror(&error);
    // The archive takes over the source only when opening succeeds; after a failure it is still
    // ours to free.
    if (source != nullptr) zip_source_free(source);
    zip_error_fini(&error);
    throw TSZipException("cannot open package: " + text);
  }
  zip_error_fini(&error);
  // Moving a vector hands over its heap block, so the address libzip was given stays valid inside
  // the new object.
  return std::unique_ptr<TSZipArchive>(new TSZipArchive(archive, std::move(bytes)));
}

std::int64_t TSZipArchive::entryCount() const {
  return zip_get_num_entries(archive_, 0);
}

TSZipArchive::EntryInfo TSZipArchive::entryInfo(std::int64_t index) const {
  EntryInfo info;
  zip_stat_t stat;
  zip_stat_init(&stat);
  // Failure is reported as an EntryInfo with an empty name, which the package index skips. The
  // flag has libzip guess the encoding of stored names and return them as UTF-8.
  if (zip_stat_index(archive_, zip_uint64_t(index), ZIP_FL_ENC_GUESS, &stat) != 0) return info;
  if ((stat.valid & ZIP_STAT_NAME) == 0 || stat.name == nullptr) return info;
  info.name = stat.name;
  info.size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
  info.compressedSize = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
  bool encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != 0;
  // The 0 asks about decompression. An entry whose method is not known counts as unsupported.
  bool supported = (stat.valid & ZIP_STAT_COMP_METHOD) &&
                   zip_compression_method_supported(stat.comp_method, 0) != 0;
  info.readable = supported && !encrypted;
  return info;
}

// The stream uses archive_ without owning it. Since nothing is opened yet, a bad entry is noticed
// at the first read.
std::unique_ptr<std::istream> TSZipArchive::openEntry(std::int64_t index, std::uint64_t size) {
  return std::make_unique<EntryStream>(archive_, index, size);
}

}  // namespace Tessera
