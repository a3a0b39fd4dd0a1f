#pragma once

// While it lives, files are read on this thread as their modes say, also when the tests run as
// root (whose file-access override is set aside), so a file without read permission cannot be
// read here.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class FileModesHold {
public:
    FileModesHold()
    {
        if (::geteuid() != 0)
            return;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~FileModesHold()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    FileModesHold(const FileModesHold &) = delete;
    FileModesHold &operator=(const FileModesHold &) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};
