#include "video/worker_pool.h"

#include <pthread.h>
#include <unistd.h>

// POSIX threads rather than std::thread: nothing here has a destructor, so
// the program may end (std::exit from anywhere) with the workers still
// waiting, and a forked child, which has no workers, simply runs alone.
namespace {

pthread_t workers[MAXWORKERTHREADS - 1];
int workerCount;  // workers that run

pthread_mutex_t jobMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t jobPosted = PTHREAD_COND_INITIALIZER;
pthread_cond_t jobFinished = PTHREAD_COND_INITIALIZER;
WorkerJob currentJob;
void* currentContext;
int currentParts;
unsigned jobNumber;  // counts the jobs posted; a worker runs each once
int partsLeft;       // parts of the current job the workers have not finished
bool stopping;

struct WorkerStart {
    int part;
    unsigned lastJob;  // the job number when the worker was made
};
WorkerStart workerStarts[MAXWORKERTHREADS - 1];

void* RunWorker(void* argument) {
    const WorkerStart start = *static_cast<const WorkerStart*>(argument);
    unsigned done = start.lastJob;
    pthread_mutex_lock(&jobMutex);
    for (;;) {
        while (!stopping && jobNumber == done) pthread_cond_wait(&jobPosted, &jobMutex);
        if (stopping) break;
        done = jobNumber;
        const WorkerJob job = currentJob;
        void* context = currentContext;
        const int parts = currentParts;
        pthread_mutex_unlock(&jobMutex);
        job(start.part, parts, context);
        pthread_mutex_lock(&jobMutex);
        if (--partsLeft == 0) pthread_cond_signal(&jobFinished);
    }
    pthread_mutex_unlock(&jobMutex);
    return nullptr;
}

// The child of a fork has only the thread that forked.
void ForgetWorkers() {
    workerCount = 0;
    jobMutex = PTHREAD_MUTEX_INITIALIZER;
    jobPosted = PTHREAD_COND_INITIALIZER;
    jobFinished = PTHREAD_COND_INITIALIZER;
}

}  // namespace

int WP_DefaultThreads() {
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    if (cores < 1) return 1;
    return cores < MAXWORKERTHREADS ? static_cast<int>(cores) : MAXWORKERTHREADS;
}

void WP_Start(int threads) {
    static const bool forkHandled = pthread_atfork(nullptr, nullptr, ForgetWorkers) == 0;
    (void)forkHandled;
    WP_Stop();
    if (threads < 1) threads = 1;
    if (threads > MAXWORKERTHREADS) threads = MAXWORKERTHREADS;
    stopping = false;
    for (int i = 0; i < threads - 1; i++) {
        workerStarts[i] = WorkerStart{i + 1, jobNumber};
        if (pthread_create(&workers[i], nullptr, RunWorker, &workerStarts[i]) != 0) break;
        workerCount = i + 1;
    }
}

void WP_Stop() {
    if (workerCount == 0) return;
    pthread_mutex_lock(&jobMutex);
    stopping = true;
    pthread_cond_broadcast(&jobPosted);
    pthread_mutex_unlock(&jobMutex);
    for (int i = 0; i < workerCount; i++) pthread_join(workers[i], nullptr);
    workerCount = 0;
}

int WP_Threads() { return workerCount + 1; }

void WP_Run(WorkerJob job, void* context) {
    if (workerCount == 0) {
        job(0, 1, context);
        return;
    }
    pthread_mutex_lock(&jobMutex);
    currentJob = job;
    currentContext = context;
    currentParts = workerCount + 1;
    partsLeft = workerCount;
    jobNumber++;
    pthread_cond_broadcast(&jobPosted);
    pthread_mutex_unlock(&jobMutex);
    job(0, workerCount + 1, context);
    pthread_mutex_lock(&jobMutex);
    while (partsLeft != 0) pthread_cond_wait(&jobFinished, &jobMutex);
    pthread_mutex_unlock(&jobMutex);
}
