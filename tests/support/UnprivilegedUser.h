#pragma once

#include <QList>
#include <cstdlib>
#include <grp.h>
#include <unistd.h>

// The process acts as a user whom permissions bind for as long as an object of this class
// lives, for what a test shows of a file that its user may not read. Root (the effective
// user 0, as CI runs) reads any file whatever its mode: it becomes the user and group
// "nobody" (65534) in effect, without supplementary groups, and root again at the end,
// which its saved user id allows. Any other user is bound already and stays as it is.
namespace support {

class UnprivilegedUser
{
public:
    static constexpr uid_t Nobody = 65534;

    UnprivilegedUser()
    {
        if (::geteuid() != 0) {
            m_bound = true;
            return;
        }
        m_group = ::getegid();
        const int count = ::getgroups(0, nullptr);
        m_groups.resize(qMax(count, 0));
        if (count < 0 || ::getgroups(count, m_groups.data()) != count)
            return;
        if (::setgroups(0, nullptr) != 0)
            return;
        m_dropped = true;
        m_bound = ::setegid(Nobody) == 0 && ::seteuid(Nobody) == 0;
    }
    ~UnprivilegedUser()
    {
        if (!m_dropped)
            return;
        // The user first: only root may take back the group and the supplementary groups.
        if (::seteuid(0) != 0 || ::setegid(m_group) != 0 || ::setgroups(m_groups.size(), m_groups.data()) != 0)
            std::abort();
    }
    UnprivilegedUser(const UnprivilegedUser &) = delete;
    UnprivilegedUser &operator=(const UnprivilegedUser &) = delete;

    // Whether permissions bind the process now.
    bool isBound() const { return m_bound; }

private:
    bool m_bound = false;
    bool m_dropped = false;
    gid_t m_group = 0;
    QList<gid_t> m_groups;
};

} // namespace support
