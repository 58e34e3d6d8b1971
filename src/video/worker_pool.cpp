#include "video/worker_pool.h"

#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

#include <atomic>

// POSIX threads and semaphores rather than std::thread: nothing here has a
// destructor, so the program may end (std::exit from anywhere) with the
// workers still waiting, and a forked child, which has no workers, simply
// runs alone. Each worker waits on a semaphore of its own, so posting a job
// wakes the workers without their contending for a lock.
namespace {

struct Worker {
    pthread_t thread;
    sem_t go;
    int part;
};
Worker workers[MAXWORKERTHREADS - 1];
int workerCount;  // workers that run

sem_t allDone;  // posted by the last worker to finish a job
std::atomic<int> partsLeft;
WorkerJob currentJob;  // written before the workers are posted, read after
void* currentContext;
int currentParts;
bool stopping;

void* RunWorker(void* argument) {
    Worker& self = *static_cast<Worker*>(argument);
    for (;;) {
        while (sem_wait(&self.go) != 0) {}
        if (stopping) return nullptr;
        currentJob(self.part, currentParts, currentContext);
        if (partsLeft.fetch_sub(1, std::memory_order_acq_rel) == 1) sem_post(&allDone);
    }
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
    stopping = false;
    for (int i = 0; i < threads - 1; i++) {
        Worker& worker = workers[i];
        worker.part = i + 1;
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
    stopping = true;
    for (int i = 0; i < workerCount; i++) sem_post(&workers[i].go);
    for (int i = 0; i < workerCount; i++) {
        pthread_join(workers[i].thread, nullptr);
        sem_destroy(&workers[i].go);
    }
    workerCount = 0;
}

int WP_Threads() { return workerCount + 1; }

void WP_Run(WorkerJob job, void* context) {
    if (workerCount == 0) {
        job(0, 1, context);
        return;
    }
    currentJob = job;
    currentContext = context;
    currentParts = workerCount + 1;
    partsLeft.store(workerCount, std::memory_order_relaxed);
    for (int i = 0; i < workerCount; i++) sem_post(&workers[i].go);
    job(0, workerCount + 1, context);
    while (sem_wait(&allDone) != 0) {}
}
