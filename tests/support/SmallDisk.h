#pragma once

#include <string>

// A file system of its own, a few pages large, mounted over a folder for the life of
// the object: a real disk that fills up. Mounting needs root (or the right to
// mount); without it IsMounted is false and the test says why it skips.
class SmallDisk
{
public:
    // Creates the folder when missing and mounts the small disk over it.
    explicit SmallDisk(const std::string& sFolder);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool IsMounted() const { return m_bMounted; }
    // Why the disk could not be mounted.
    const std::string& GetError() const { return m_sError; }

    // Appends bytes to the file (made when missing) until the disk refuses more:
    // once for a new file fills the disk; once more for a file that already had a
    // part-used page fills that page too.
    void FillWith(const std::string& sFile) const;

private:
    std::string m_sFolder;
    std::string m_sError;
    bool m_bMounted = false;
};
