#pragma once
// A FIFO named like a photo, which no writer opens: whatever reads a photo must refuse it, not
// wait on it. Whether a thread has it open, or waits in opening it, is told by a writer's
// opening without blocking, which finds a reader or not and, finding one, releases it (its
// reading ends at once), so that a test finds the program held rather than hangs; a guard does
// so once the patience given has passed, should the test itself be held meanwhile.
#include <QString>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class PhotoFifo {
public:
    explicit PhotoFifo(const QString& path, std::chrono::seconds patience = std::chrono::seconds(60))
        : path_(path.toStdString()), made_(::mkfifo(path_.c_str(), 0600) == 0) {
        guard_ = std::thread([this, patience] {
            std::unique_lock lock(mutex_);
            if (changed_.wait_for(lock, patience, [this] { return done_; })) return;
            // Past its patience: any reader is released, again and again, until the test ends.
            while (!changed_.wait_for(lock, std::chrono::seconds(1), [this] { return done_; }))
                if (release()) heldOnce_ = true;
        });
    }
    ~PhotoFifo() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        guard_.join();
        ::unlink(path_.c_str());
    }
    PhotoFifo(const PhotoFifo&) = delete;
    PhotoFifo& operator=(const PhotoFifo&) = delete;

    bool Made() const { return made_; }
    // Renamed over `path` (a photo's, say), which it then stands for.
    bool MoveOver(const QString& path) {
        std::lock_guard lock(mutex_);
        const std::string to = path.toStdString();
        if (std::rename(path_.c_str(), to.c_str()) != 0) return false;
        path_ = to;
        return true;
    }
    // Whether a thread has it open for reading or waits in opening it, now or when the guard
    // looked; any such reader is released.
    bool Held() {
        std::lock_guard lock(mutex_);
        return release() || heldOnce_;
    }

private:
    bool release() {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false; // ENXIO: no reader
        ::close(fd);
        return true;
    }

    std::string path_;
    const bool made_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    bool heldOnce_ = false;
    std::thread guard_;
};
