// Helpers for the store tests: a private temporary folder, stderr captured
// through a pipe (a capture file would itself hit a file-size limit), files
// read and written whole, and one-off SQL on a file.
#pragma once

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace tw::testing {

// Scope guards and small file helpers that a store test combines in one body. Each guard undoes
// its work in its destructor, so a store declared after a TempDir is closed before the folder is
// deleted. A StderrCapture holds descriptor 2 from its construction until text() is first called;
// what is printed after that goes to the real stderr.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tw-store-XXXXXX").string();
        // mkdtemp replaces the X's in the buffer itself, so pattern holds the real name
        // afterwards; a failure leaves path_ empty.
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        EXPECT_FALSE(path_.empty()) << "cannot make a temporary folder";
    }
    ~TempDir() {
        std::error_code ignored;
        // The error_code form reports a failed removal without throwing out of the destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        int fds[2];
        if (::pipe(fds) != 0) return;
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        read_ = fds[0];
        ::dup2(fds[1], 2);
        ::close(fds[1]);
    }
    ~StderrCapture() { text(); }
    // Everything written so far; restores stderr the first time.
    const std::string& text() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, 2);
            ::close(saved_);
            saved_ = -1;
            char buffer[4096];
            // The read end does not block: the loop also stops at -1, when the pipe is empty but a
            // forked child still holds the write end.
            for (ssize_t n; (n = ::read(read_, buffer, sizeof buffer)) > 0;) text_.append(buffer, std::size_t(n));
            ::close(read_);
        }
        return text_;
    }

private:
    int saved_ = -1;
    int read_ = -1;
    std::string text_;
};

inline int countOf(const std::string& haystack, const std::string& needle) {
    int count = 0;
    // Steps on by one, so overlapping matches count: "aa" is in "aaa" twice.
    for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++count;
    return count;
}

inline std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeWhole(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The first column of the first row, "" when there is none, "error: ..." on failure.
inline std::string sqlText(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string result;
    // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        result = std::string("error: ") + sqlite3_errmsg(db);
    } else {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            // The text belongs to the statement, so it is copied before the finalize; SQL NULL
            // becomes "".
            result = text ? reinterpret_cast<const char*>(text) : "";
        } else if (rc != SQLITE_DONE) {
            result = std::string("error: ") + sqlite3_errmsg(db);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

}  // namespace tw::testing
