// A fixed set of threads that share one job at a time: the caller splits the
// work into parts, every thread (the caller too) runs one part, and the call
// returns when all parts are done. The threads are made once (with the video
// mode) and wait without spinning between jobs; running a job allocates
// nothing.
#pragma once

constexpr int MAXWORKERTHREADS = 8;

// A part of a job: part is 0..parts-1; context is what the caller handed over.
using WorkerJob = void (*)(int part, int parts, void* context);

// Starts threads - 1 workers beside the calling thread (1..MAXWORKERTHREADS;
// values outside are clamped). Stops a pool that is running first.
void WP_Start(int threads);
// Ends the workers; jobs then run on the calling thread alone.
void WP_Stop();
// Threads that take part in a job: the workers and the caller.
int WP_Threads();
// Runs job for every part 0..WP_Threads()-1, part 0 on the calling thread,
// and returns when all have finished. Whatever the parts write must be
// disjoint, and whatever they read must not change until this returns.
void WP_Run(WorkerJob job, void* context);

// The default thread count: the available cores, at most MAXWORKERTHREADS.
int WP_DefaultThreads();
