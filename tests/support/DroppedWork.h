#pragma once
// Work dropped at a known step of its own: run on a work queue, it waits at that step (as
// fw::WorkQueue::Stepped reports it) while the test cancels the queue, then goes on, and
// every step it still takes is counted. The verdict is what the work did after its drop,
// whatever the machine's load: no clock decides when the drop comes or what it cost.
#include "framework/base/WorkQueue.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class DroppedWork {
public:
    struct Count {
        qint64 steps = 0, amount = 0; // how many, and the bytes or rows they held
    };
    using Steps = std::map<fw::WorkStep, Count>;
    struct Run {
        bool reached = false; // the work came to the step it was to be dropped at
        bool made = false;    // what it returned
        Steps before, after;  // its steps up to its drop (the step it waited at among them), and after
        qint64 StepsAfter() const {
            qint64 steps = 0;
            for (const auto& [step, count] : after)
                steps += count.steps;
            return steps;
        }
    };

    // What dropped work may still report after the step it was dropped at: the next step,
    // which asks and stops, and one more already under way beneath it. Work that ignores its
    // drop takes all the steps that were left.
    static constexpr qint64 kFewSteps = 2;

    // `work` returns whether it made what it was asked; it is run on a thread of the pool.
    explicit DroppedWork(std::function<bool()> work) : work_(std::move(work)) {
        fw::WorkQueue::SetStepObserver(observe);
    }
    ~DroppedWork() { fw::WorkQueue::SetStepObserver(nullptr); }
    DroppedWork(const DroppedWork&) = delete;
    DroppedWork& operator=(const DroppedWork&) = delete;

    // The work run whole: its steps, and whether it made what it was asked.
    Run Whole() { return run(std::nullopt); }
    // The work run again, its queue cancelled as it reports its `nth` step of that kind.
    Run DroppedAt(fw::WorkStep step, qint64 nth) { return run(std::pair(step, nth)); }

    static const char* Name(fw::WorkStep step) {
        static const char* const kNames[] = {"file reads",     "JPEG rows",          "rows looked through",
                                             "encoder writes", "library progresses", "library bands",
                                             "TIFF strips"};
        return kNames[int(step)];
    }
    static std::string Describe(const Steps& steps) {
        std::string text;
        for (const auto& [step, count] : steps)
            text += (text.empty() ? "" : ", ") + std::to_string(count.steps) + " " + Name(step) + " (" +
                    std::to_string(count.amount) + ")";
        return text.empty() ? "no step" : text;
    }

private:
    // Long enough for any machine to come to a step or an end; a test that goes wrong
    // ends rather than hangs.
    static constexpr auto kPatience = std::chrono::seconds(120);

    struct Record {
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<std::pair<fw::WorkStep, qint64>> dropAt;
        Run run;
        bool dropped = false, ended = false;

        void note(fw::WorkStep step, qint64 amount) {
            std::unique_lock lock(mutex);
            Count& count = (dropped ? run.after : run.before)[step];
            ++count.steps;
            count.amount += amount;
            if (dropped || !dropAt || *dropAt != std::pair(step, count.steps)) return;
            run.reached = true;
            changed.notify_all();
            changed.wait_for(lock, kPatience, [&] { return dropped; });
        }
    };

    // The record of the work this thread runs for a test, if any: only its steps count.
    static inline thread_local Record* watched = nullptr;
    static void observe(fw::WorkStep step, qint64 amount) {
        if (watched) watched->note(step, amount);
    }

    Run run(const std::optional<std::pair<fw::WorkStep, qint64>>& dropAt) {
        auto record = std::make_shared<Record>();
        record->dropAt = dropAt;
        fw::WorkQueue queue;
        queue.Run<int>(
            [record, work = work_] {
                watched = record.get();
                const bool made = work();
                watched = nullptr;
                std::lock_guard lock(record->mutex);
                record->run.made = made;
                record->ended = true;
                record->changed.notify_all();
                return 0;
            },
            [](int) {});
        std::unique_lock lock(record->mutex);
        record->changed.wait_for(lock, kPatience, [&] { return record->run.reached || record->ended; });
        if (record->run.reached) {
            lock.unlock();
            queue.Cancel();
            lock.lock();
            record->dropped = true;
            record->changed.notify_all();
        }
        record->changed.wait_for(lock, kPatience, [&] { return record->ended; });
        return record->run;
    }

    std::function<bool()> work_;
};
