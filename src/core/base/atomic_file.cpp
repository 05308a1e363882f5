/*
 * AtomicFile writes into an unnamed O_TMPFILE file in the target's folder, or into a dotted named
 * temporary when that is unavailable or a test asks for one. commit() fsyncs the data, links an
 * unnamed file to a named temporary, renames that over the target and fsyncs the folder. Named
 * temporaries are recorded in a fixed table of slots that a SIGINT/SIGTERM handler unlinks, and
 * sweepStaleTemporaries() deletes those left by processes that no longer run. Calls go open(),
 * then any write(), writeAt() or stream() output, then commit() or discard(); the destructor
 * discards.
 */
#include "base/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rizud {

namespace {

// Faults a test asks for through RIZUD_WRITE_FAULT, a comma-separated list of
// "enospc:N" (writes past N bytes fail as on a full disk), "kill:N" / "term:N" (the process
// receives that signal once a file reaches N bytes) and "named" (no unnamed files).
struct WriteFaults {
    // Total size past which growing writes fail with ENOSPC; UINT64_MAX never triggers.
    uint64_t enospcAt = UINT64_MAX;
    uint64_t signalAt = UINT64_MAX;
    // 0 means no signal is planned, whatever signalAt holds.
    int signal = 0;
    bool named = false;
};

// Reads the plan afresh on each call; unknown names are skipped, and an item without a colon gets
// 0, so a bare "enospc" fails the first write that adds a byte. With "enospc:100,term:50", a
// writer gets SIGTERM on reaching 50 bytes and ENOSPC past 100.
WriteFaults faults()
{
    WriteFaults w;
    const char* env = std::getenv("RIZUD_WRITE_FAULT");
    const std::string plan = env ? env : "";
    size_t pos = 0;
    while (pos < plan.size()) {
        size_t end = plan.find(',', pos);
        if (end == std::string::npos)
            end = plan.size();
        const std::string item = plan.substr(pos, end - pos);
        // Skips the comma; after the last item pos passes the end and the loop stops.
        pos = end + 1;
        const auto colon = item.find(':');
        const std::string name = item.substr(0, colon);
        const uint64_t at =
            colon == std::string::npos ? 0 : std::strtoull(item.c_str() + colon + 1, nullptr, 10);
        if (name == "enospc") {
            w.enospcAt = at;
        } else if (name == "kill" || name == "term") {
            w.signalAt = at;
            // A later kill or term item overrides an earlier one.
            w.signal = name == "kill" ? SIGKILL : SIGTERM;
        } else if (name == "named") {
            w.named = true;
        }
    }
    return w;
}

// Named temporaries in progress, removed by the SIGINT/SIGTERM handler. Fixed slots: the
// handler may not allocate.
constexpr int kSlots = 16;
// A writer copies its path in before setting g_slotUsed, so the handler never reads a half-written
// path.
char g_slotPath[kSlots][PATH_MAX];
std::atomic<bool> g_slotTaken[kSlots]; // claimed by a writer
std::atomic<bool> g_slotUsed[kSlots];  // its path is complete: the handler may use it
// Index 0 holds SIGINT's previous action and index 1 SIGTERM's, matching sigs[] below and k in the
// handler.
struct sigaction g_previous[2];
std::atomic<bool> g_handlerInstalled{false};

// Runs inside a signal handler, so it touches only the fixed arrays and calls unlink, sigaction
// and raise. Restoring the saved action before raise lets that default action end the process.
void removeNamedOnSignal(int sig)
{
    for (int i = 0; i < kSlots; ++i)
        if (g_slotUsed[i].load())
            ::unlink(g_slotPath[i]);
    // Then end the way the signal would have ended us.
    const int k = sig == SIGINT ? 0 : 1;
    ::sigaction(sig, &g_previous[k], nullptr);
    ::raise(sig);
}

void installSignalCleanup()
{
    // The exchange makes only the first caller install, even when writers race.
    if (g_handlerInstalled.exchange(true))
        return;
    const int sigs[2] = {SIGINT, SIGTERM};
    for (int k = 0; k < 2; ++k) {
        struct sigaction current {};
        ::sigaction(sigs[k], nullptr, &current);
        // A program with its own handler (or one that ignores the signal) keeps it; its
        // writers end normally and discard their files.
        if (current.sa_handler != SIG_DFL)
            continue;
        // Saved only for a signal whose action was the default, and that is what the handler puts
        // back.
        g_previous[k] = current;
        struct sigaction mine {};
        mine.sa_handler = &removeNamedOnSignal;
        sigemptyset(&mine.sa_mask);
        ::sigaction(sigs[k], &mine, nullptr);
    }
}

// Returns the slot index, or -1 when the path and its terminator do not fit in PATH_MAX or all 16
// slots are taken; open() reports -1 as EMFILE. Only processes that make a named temporary get the
// handler.
int claimSlot(const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    installSignalCleanup();
    for (int i = 0; i < kSlots; ++i) {
        bool expected = false;
        // Claiming by compare-and-swap keeps two threads from getting the same slot.
        if (!g_slotTaken[i].compare_exchange_strong(expected, true))
            continue;
        // size() + 1 copies the terminating NUL; the check above keeps it inside PATH_MAX.
        std::memcpy(g_slotPath[i], path.c_str(), path.size() + 1);
        g_slotUsed[i].store(true);
        return i;
    }
    return -1;
}

// Frees the first slot whose completed path matches; a path never claimed leaves everything as it
// was.
void releaseSlot(const std::string& path)
{
    for (int i = 0; i < kSlots; ++i)
        if (g_slotUsed[i].load() && path == g_slotPath[i]) {
            g_slotUsed[i].store(false);
            g_slotTaken[i].store(false);
            return;
        }
}

// "a/b" gives "a", "/b" gives "/", and "b" gives ".".
std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".<name>.<pid>-<n>.part": the pid tells a later writer whether its owner still runs.
std::string namedTemporary(const std::string& target)
{
    // The counter keeps names apart within one process; the pid keeps them apart between
    // processes.
    static std::atomic<unsigned> counter{0};
    const std::string folder = folderOf(target);
    // For a target in "/" the folder is dropped to avoid "//". Example: "/data/run.bin" in process
    // 123 with counter 0 gives "/data/.run.bin.123-0.part"; "run.bin" gives
    // "./.run.bin.123-0.part".
    return (folder == "/" ? "" : folder) + "/." + baseOf(target) + "." +
           std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part";
}

// A symbolic link stays: the file it names is the one replaced.
std::string resolvedTarget(const std::string& target)
{
    struct stat st {};
    // lstat, so the link itself is examined rather than the file it names.
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return target;
    // realpath follows the whole chain, so the rename replaces the final file and the link still
    // points at it.
    char* real = ::realpath(target.c_str(), nullptr);
    if (!real)
        return target; // a dangling link is replaced by the file
    std::string out = real;
    std::free(real);
    return out;
}

} // namespace

AtomicFile::~AtomicFile()
{
    discard();
}

bool AtomicFile::fail(int code)
{
    m_error = code;
    return false;
}

bool AtomicFile::open(const std::string& target)
{
    // Discarding first drops any uncommitted file from an earlier open() of this object.
    discard();
    m_error = 0;
    m_failed = false;
    m_size = 0;
    m_target = resolvedTarget(target);
    // The own pid is skipped by the sweep, so this writer's temporaries are never touched.
    sweepStaleTemporaries(m_target);
    const std::string folder = folderOf(m_target);
    // The folder descriptor is where O_TMPFILE creates the file and what commit() fsyncs.
    m_dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_dirFd < 0)
        return fail(errno);

    // The new file takes the old one's permissions; a new target gets the usual ones.
    struct stat old {};
    // Only a regular file's mode is copied; m_target is already resolved, so stat sees the real
    // file.
    const bool hadTarget = ::stat(m_target.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    const WriteFaults f = faults();
    m_enospcAt = f.enospcAt;
    m_signalAt = f.signalAt;
    m_signal = f.signal;
    if (!f.named) {
        m_fd = ::openat(m_dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        // Linking it into place later goes through /proc; without it, use a named file.
        if (m_fd >= 0 && ::access(readPath().c_str(), F_OK) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    if (m_fd < 0) {
        m_named = namedTemporary(m_target);
        if (claimSlot(m_named) < 0) {
            m_named.clear();
            // m_named is cleared first so that discard() unlinks nothing, because no file was
            // created under that name.
            discard();
            return fail(EMFILE);
        }
        // O_EXCL refuses a name that already exists, so another writer's temporary is never
        // opened.
        m_fd = ::open(m_named.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0) {
            const int code = errno;
            releaseSlot(m_named);
            // Cleared before discard() so that the existing file that made O_EXCL fail is not
            // unlinked.
            m_named.clear();
            discard();
            return fail(code);
        }
    }
    if (hadTarget)
        (void)::fchmod(m_fd, old.st_mode & 07777);
    return true;
}

// Called only for writes that grow the file, with n the growth. The signal goes out once the size
// would reach signalAt. The ENOSPC test uses >, so "enospc:100" lets exactly 100 bytes through: a
// 60-byte write passes and a following 50-byte one fails (110 > 100) and marks the file failed.
bool AtomicFile::faultBeforeWrite(size_t n)
{
    if (m_signal != 0 && m_size + n >= m_signalAt)
        ::kill(::getpid(), m_signal);
    if (m_size + n > m_enospcAt) {
        m_failed = true;
        errno = ENOSPC;
        return fail(ENOSPC);
    }
    return true;
}

// Writes that stay inside the written range skip the fault checks. Writing past the end counts any
// hole as growth: with m_size 10, writeAt(8, p, 4) has end 12 and growth 2.
bool AtomicFile::writeAt(uint64_t offset, const void* data, size_t n)
{
    if (m_fd < 0)
        return fail(EBADF);
    const uint64_t end = offset + n;
    if (end > m_size && !faultBeforeWrite(size_t(end - m_size)))
        return false;
    const auto* p = static_cast<const char*>(data);
    size_t done = 0;
    // pwrite may write fewer bytes than asked, so the rest is retried at the advanced offset;
    // EINTR simply retries.
    while (done < n) {
        const ssize_t put = ::pwrite(m_fd, p + done, n - done, off_t(offset + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            m_failed = true;
            // A file-size limit (EFBIG with SIGXFSZ ignored) or a full disk ends here.
            return fail(put < 0 ? errno : ENOSPC);
        }
        done += size_t(put);
    }
    // m_size only grows; an overwrite inside the file leaves it as it is.
    if (end > m_size)
        m_size = end;
    return true;
}

bool AtomicFile::write(const void* data, size_t n)
{
    return writeAt(m_size, data, n);
}

// The fopencookie write callback: -1 with errno tells stdio the write failed, which fflush then
// reports to commit().
ssize_t AtomicFile::streamWrite(void* cookie, const char* data, size_t n)
{
    auto* self = static_cast<AtomicFile*>(cookie);
    if (!self->write(data, n)) {
        errno = self->m_error;
        return -1;
    }
    return ssize_t(n);
}

// Made once, on first use, with only a write callback, so the stream is write-only and fclose
// leaves m_fd open. It is null before open() and after commit() or discard(), and also when
// fopencookie fails; a later call then tries again.
FILE* AtomicFile::stream()
{
    if (!m_stream && m_fd >= 0) {
        cookie_io_functions_t io{};
        io.write = &AtomicFile::streamWrite;
        m_stream = ::fopencookie(this, "w", io);
    }
    return m_stream;
}

std::string AtomicFile::readPath() const
{
    if (!m_named.empty())
        return m_named;
    return "/proc/self/fd/" + std::to_string(m_fd);
}

bool AtomicFile::commit(const RenameStep& rename)
{
    if (m_fd < 0)
        return fail(EBADF);
    // Flushing first pushes buffered bytes through write(), so a failure there is caught by the
    // m_failed test below.
    if (m_stream) {
        const bool flushed = std::fflush(m_stream) == 0;
        std::fclose(m_stream);
        m_stream = nullptr;
        if (!flushed && !m_failed) {
            m_failed = true;
            // EIO stands in when fflush failed without setting errno.
            m_error = errno ? errno : EIO;
        }
    }
    if (m_failed) {
        const int code = m_error ? m_error : EIO;
        discard();
        return fail(code);
    }
    // Syncing before the rename keeps the target from naming a file whose data is not yet on the
    // disk.
    if (::fsync(m_fd) != 0) {
        const int code = errno;
        discard();
        return fail(code);
    }
    std::string linked = m_named;
    // An unnamed file cannot be renamed, so it is first given a temporary name by linking its
    // /proc entry, and the slot lets the signal handler remove that name. claimSlot's result is
    // not checked: with no free slot the link is still made, only without signal cleanup.
    if (linked.empty()) {
        linked = namedTemporary(m_target);
        claimSlot(linked);
        if (::linkat(AT_FDCWD, readPath().c_str(), AT_FDCWD, linked.c_str(), AT_SYMLINK_FOLLOW) !=
            0) {
            const int code = errno;
            releaseSlot(linked);
            discard();
            return fail(code);
        }
        m_named = linked; // discard() removes it from here on
    }
    // A RenameStep returns its errno value; std::rename's failure is read from errno.
    const int code = rename ? rename(linked, m_target)
                            : (std::rename(linked.c_str(), m_target.c_str()) == 0 ? 0 : errno);
    if (code != 0) {
        discard();
        return fail(code);
    }
    // After the rename the temporary name is gone, so the slot is freed without an unlink, and
    // clearing m_named leaves a later discard() nothing to unlink.
    releaseSlot(m_named);
    m_named.clear();
    // The new name is only durable once the folder is on the disk too.
    (void)::fsync(m_dirFd);
    ::close(m_fd);
    m_fd = -1;
    ::close(m_dirFd);
    m_dirFd = -1;
    return true;
}

// Each step resets what it closes, so a second call, or one after commit(), does nothing. The
// stream goes first: fclose flushes its buffer through write() while m_fd is still open.
void AtomicFile::discard()
{
    if (m_stream) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    if (!m_named.empty()) {
        ::unlink(m_named.c_str());
        releaseSlot(m_named);
        m_named.clear();
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_dirFd >= 0) {
        ::close(m_dirFd);
        m_dirFd = -1;
    }
}

bool writeFileAtomically(const std::string& target, std::string_view bytes, int* code)
{
    AtomicFile file;
    // Each step runs only if the one before succeeded; on failure the destructor discards.
    const bool ok = file.open(target) && file.write(bytes) && file.commit();
    if (code)
        *code = ok ? 0 : file.errorCode();
    return ok;
}

// A stale name is "." + base + "." + "<pid>-<n>" + ".part"; for target "run.bin",
// ".run.bin.4711-3.part" gives middle "4711-3" and pid 4711. The length test requires a non-empty
// middle.
void sweepStaleTemporaries(const std::string& target)
{
    const std::string folder = folderOf(target);
    const std::string prefix = "." + baseOf(target) + ".";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() <= prefix.size() + 5 || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - 5, 5, ".part") != 0)
            continue;
        const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - 5);
        const auto dash = middle.find('-');
        if (dash == std::string::npos || dash == 0)
            continue;
        char* end = nullptr;
        const long pid = std::strtol(middle.c_str(), &end, 10);
        // strtol has to stop exactly at the dash, so a middle like "12x-3" is skipped.
        if (end != middle.c_str() + dash || pid <= 0)
            continue;
        // Our own or a running writer's file is in use.
        if (pid == ::getpid() || ::kill(pid_t(pid), 0) == 0 || errno == EPERM)
            continue;
        ::unlinkat(::dirfd(dir), e->d_name, 0);
    }
    ::closedir(dir);
}

bool sameFileOnDisk(const std::string& a, const std::string& b)
{
    struct stat sa {};
    struct stat sb {};
    // Empty names, or ones that do not stat, give false, even when both are the same missing path.
    if (a.empty() || b.empty() || ::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with EFBIG, which AtomicFile::writeAt
// returns as a failed write.
void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace rizud
