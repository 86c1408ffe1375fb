// Reading files through the Windows file functions, on the profile paths.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/standin.h"
#include "platform/win32.h"

namespace fs = std::filesystem;

namespace {

// Gives a test its own root folder, named after the process id so that test processes running side
// by side do not delete each other's files. Windows paths on drive C resolve below the folder C in
// it.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("kovren_files_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "C" / "Data");
        // The profile root belongs to the whole process, so the old value is kept here and put
        // back in TearDown.
        saved_ = standin::ProfileRoot();
        standin::SetProfileRoot(root_.string());
        std::ofstream(root_ / "C" / "Data" / "Table.dat", std::ios::binary) << "0123456789";
    }
    void TearDown() override {
        standin::SetProfileRoot(saved_);
        fs::remove_all(root_);
    }
    static HANDLE Open(const char* path, DWORD access = GENERIC_READ, DWORD disposition = OPEN_EXISTING) {
        return CreateFileA(path, access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    fs::path root_;
    std::string saved_;
};

TEST_F(FilesTest, ReadsAnExistingFileToItsEnd) {
    HANDLE file = Open("c:\\data\\TABLE.DAT");  // names match without case
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char buffer[8];
    DWORD read = 99;
    // Ten bytes through an 8-byte buffer arrive as 8, then 2, then 0. Reaching the end is a
    // success with a zero count, so a caller must test the count and not only the result.
    ASSERT_EQ(ReadFile(file, buffer, sizeof buffer, &read, nullptr), TRUE);
    EXPECT_EQ(std::string(buffer, read), "01234567");
    ASSERT_EQ(ReadFile(file, buffer, sizeof buffer, &read, nullptr), TRUE);
    EXPECT_EQ(std::string(buffer, read), "89");
    ASSERT_EQ(ReadFile(file, buffer, sizeof buffer, &read, nullptr), TRUE);  // the end: 0 bytes
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(CloseHandle(file), TRUE);
    // The handle is spent after the first close: a second close and a further read both fail.
    EXPECT_EQ(CloseHandle(file), FALSE);
    EXPECT_EQ(ReadFile(file, buffer, sizeof buffer, &read, nullptr), FALSE);
    EXPECT_EQ(read, 0u);
}

TEST_F(FilesTest, OnlyExistingFilesOpenForReading) {
    EXPECT_EQ(Open("C:\\Data\\None.dat"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open("C:\\Data"), INVALID_HANDLE_VALUE);  // a folder
    EXPECT_EQ(Open("C:\\Data\\"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open("\\\\server\\share\\Table.dat"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open(nullptr), INVALID_HANDLE_VALUE);
    // The file exists, so these two fail only for the access bit beyond GENERIC_READ and for a
    // disposition other than OPEN_EXISTING.
    EXPECT_EQ(Open("C:\\Data\\Table.dat", GENERIC_READ | 0x40000000UL), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open("C:\\Data\\Table.dat", GENERIC_READ, 2), INVALID_HANDLE_VALUE);
    EXPECT_EQ(CloseHandle(nullptr), FALSE);
    EXPECT_EQ(CloseHandle(INVALID_HANDLE_VALUE), FALSE);
}

}  // namespace
