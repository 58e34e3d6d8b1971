#include "video/worker_pool.h"

#include <pthread.h>
#include <semaphore.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

// POSIX threads and semaphores rather than std::thread: nothing here has a
// destructor, so the program may end (std::exit from anywhere) with the
// workers still waiting, and a forked child, which has no workers, simply
// runs alone.
//
// A job is published as one word: its generation, its part count and the
// next part to take. A thread takes a part by raising the next part of the
// generation it was woken for, and reads the job's function and context only
// after taking one: the job cannot end (and the next one overwrite them)
// while a part is still running. Nothing depends on the workers joining in:
// the caller takes every part that is left.
namespace {

// How long a thread spins for the next job or the end of one before it
// sleeps: longer than the gaps between the jobs of one frame (and than the
// presentation of a small frame, for screens shown one after another),
// short against a frame.
constexpr int64_t SPINNANOSECONDS = 300000;

struct Worker {
    pthread_t thread;
    sem_t go;
    std::atomic<bool> sleeping;
    uint32_t firstGeneration;  // the generation when it was started
};
Worker workers[MAXWORKERTHREADS - 1];
int workerCount;  // workers that run

std::atomic<uint64_t> jobWord;  // generation << 32 | parts << 16 | next part
std::atomic<int> partsLeft;     // parts of the current job not finished yet
std::atomic<bool> callerSleeping;
sem_t allDone;
WorkerJob currentJob;  // written before the job word, read after taking a part
void* currentContext;
std::atomic<bool> stopping;
std::atomic<bool> resting;  // set by WP_Rest, cleared by the next job

uint64_t JobWord(uint32_t generation, int parts) { return uint64_t{generation} << 32 | uint64_t(parts) << 16; }
uint32_t GenerationOf(uint64_t word) { return static_cast<uint32_t>(word >> 32); }
int PartsOf(uint64_t word) { return static_cast<int>((word >> 16) & 0xFFFF); }
int NextPartOf(uint64_t word) { return static_cast<int>(word & 0xFFFF); }

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

int64_t Nanoseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

// Spins while waiting() holds, SPINNANOSECONDS at most; then sleeps on wake.
// The thread that ends the wait calls Wake afterwards: either the sleeper's
// last look sees the change, or Wake sees it asleep and posts. A post that
// comes after the sleeper saw the change only costs it one more look later.
template <typename Condition>
void WaitWhile(Condition waiting, std::atomic<bool>& sleeping, sem_t& wake) {
    const int64_t end = Nanoseconds() + SPINNANOSECONDS;
    for (;;) {
        for (int i = 0; i < 64; i++) {
            if (!waiting()) return;
            Pause();
        }
        if (resting.load(std::memory_order_relaxed) || Nanoseconds() > end) break;
    }
    while (waiting()) {
        sleeping.store(true);
        if (waiting()) {
            while (sem_wait(&wake) != 0) {}
        }
        sleeping.store(false);
    }
}

void Wake(std::atomic<bool>& sleeping, sem_t& wake) {
    if (sleeping.exchange(false)) sem_post(&wake);
}

// Takes and runs parts of the given generation's job until none is left;
// returns how many this thread ran.
int RunParts(uint32_t generation) {
    int ran = 0;
    uint64_t word = jobWord.load(std::memory_order_acquire);
    while (GenerationOf(word) == generation && NextPartOf(word) < PartsOf(word)) {
        if (!jobWord.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            continue;
        currentJob(NextPartOf(word), PartsOf(word), currentContext);
        ran++;
        word = jobWord.load(std::memory_order_acquire);
    }
    return ran;
}

// Counts finished parts; true for the thread that finished the last one.
bool FinishParts(int ran) { return ran > 0 && partsLeft.fetch_sub(ran) == ran; }

void* RunWorker(void* argument) {
    Worker& self = *static_cast<Worker*>(argument);
    uint32_t seen = self.firstGeneration;
    for (;;) {
        WaitWhile([&] { return GenerationOf(jobWord.load()) == seen; }, self.sleeping, self.go);
        // The job is read before the stop flag: the stop is published after
        // the flag is set, so a thread that reads the stop job also sees the
        // flag, and one that reads an earlier job wakes again for the stop.
        seen = GenerationOf(jobWord.load());
        if (stopping.load()) return nullptr;
        if (FinishParts(RunParts(seen))) Wake(callerSleeping, allDone);
    }
}

// Publishes a job of the given part count under a new generation and wakes
// the workers that sleep.
uint32_t PublishJob(int parts) {
    const uint32_t generation = GenerationOf(jobWord.load()) + 1;
    jobWord.store(JobWord(generation, parts));
    for (int i = 0; i < workerCount; i++) Wake(workers[i].sleeping, workers[i].go);
    return generation;
}

// The child of a fork has only the thread that forked.
void ForgetWorkers() { workerCount = 0; }

}  // namespace

int WP_DefaultThreads() {
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    if (cores < 1) return 1;
    return cores < MAXWORKERTHREADS ? static_cast<int>(cores) : MAXWORKERTHREADS;
}

void WP_Start(int threads) {
    static const bool prepared = sem_init(&allDone, 0, 0) == 0 && pthread_atfork(nullptr, nullptr, ForgetWorkers) == 0;
    WP_Stop();
    if (!prepared) return;
    if (threads < 1) threads = 1;
    if (threads > MAXWORKERTHREADS) threads = MAXWORKERTHREADS;
    stopping.store(false);
    for (int i = 0; i < threads - 1; i++) {
        Worker& worker = workers[i];
        worker.sleeping.store(false);
        worker.firstGeneration = GenerationOf(jobWord.load());
        if (sem_init(&worker.go, 0, 0) != 0) break;
        if (pthread_create(&worker.thread, nullptr, RunWorker, &worker) != 0) {
            sem_destroy(&worker.go);
            break;
        }
        workerCount = i + 1;
    }
}

void WP_Stop() {
    if (workerCount == 0) return;
    stopping.store(true);
    PublishJob(0);
    for (int i = 0; i < workerCount; i++) {
        pthread_join(workers[i].thread, nullptr);
        sem_destroy(&workers[i].go);
    }
    workerCount = 0;
}

int WP_Threads() { return workerCount + 1; }

void WP_Rest() { resting.store(true, std::memory_order_relaxed); }

int WP_SplitParts(int perThread) {
    if (workerCount == 0) return 1;
    const int parts = WP_Threads() * perThread;
    return parts < MAXJOBPARTS ? parts : MAXJOBPARTS;
}

void WP_Run(WorkerJob job, void* context, int parts) {
    if (parts < 1) parts = 1;
    if (parts > MAXJOBPARTS) parts = MAXJOBPARTS;
    if (workerCount == 0 || parts == 1) {
        for (int part = 0; part < parts; part++) job(part, parts, context);
        return;
    }
    resting.store(false, std::memory_order_relaxed);
    currentJob = job;
    currentContext = context;
    partsLeft.store(parts);
    const uint32_t generation = PublishJob(parts);
    if (!FinishParts(RunParts(generation))) WaitWhile([] { return partsLeft.load() > 0; }, callerSleeping, allDone);
}
