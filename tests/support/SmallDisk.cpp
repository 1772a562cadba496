/*
 * Mounts a 64 KiB tmpfs over a folder for the object's life and fills files on it until writes
 * fail, so tests meet a real full disk.
 */
#include "support/SmallDisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

SmallDisk::SmallDisk(const std::string& sFolder) : m_sFolder(sFolder)
{
    std::filesystem::create_directories(sFolder);
    m_bMounted = ::mount("tmpfs", sFolder.c_str(), "tmpfs", 0, "size=64k,mode=0777") == 0;
    if (!m_bMounted)
        m_sError = std::string("a small disk cannot be mounted here (") + std::strerror(errno) + ")";
}

SmallDisk::~SmallDisk()
{
    if (m_bMounted)
        ::umount2(m_sFolder.c_str(), MNT_DETACH);
}

void SmallDisk::FillWith(const std::string& sFile) const
{
    const int iFd = ::open(sFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (iFd < 0)
        return;
    const std::vector<char> vChunk(4096, 'f');
    // The last page takes what is left of it byte by byte.
    for (size_t uSize = vChunk.size(); uSize > 0;)
    {
        // A full write keeps uSize and writes again; ENOSPC halves it (4096, 2048 … 1, then 0 ends
        // the loop); any other error ends it at once.
        if (::write(iFd, vChunk.data(), uSize) <= 0)
            uSize = errno == ENOSPC ? uSize / 2 : 0;
    }
    ::close(iFd);
}
