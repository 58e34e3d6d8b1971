// A fixed set of threads that share one job at a time: the caller splits the
// work into parts, the threads (the caller too) take the parts one after
// another until none is left, and the call returns when all parts are done.
// A thread that is slow to start simply takes fewer parts. The threads are
// made once (with the video mode); between jobs they wait a short while
// spinning, so that the next job of the same frame starts at once, and then
// sleep. Running a job allocates nothing.
#pragma once

constexpr int MAXWORKERTHREADS = 8;
constexpr int MAXJOBPARTS = 256;

// A part of a job: part is 0..parts-1; context is what the caller handed over.
using WorkerJob = void (*)(int part, int parts, void* context);

// Starts threads - 1 workers beside the calling thread (1..MAXWORKERTHREADS;
// values outside are clamped). Stops a pool that is running first.
void WP_Start(int threads);
// Ends the workers; jobs then run on the calling thread alone.
void WP_Stop();
// Threads that take part in a job: the workers and the caller.
int WP_Threads();
// Runs job once for every part 0..parts-1 (1..MAXJOBPARTS; clamped), each on
// whichever thread takes it, and returns when all have finished. Whatever the
// parts write must be disjoint, and whatever they read must not change until
// this returns.
void WP_Run(WorkerJob job, void* context, int parts);
// Tells the workers that no job follows soon (the frame is done): they
// sleep at once instead of spinning for the next job.
void WP_Rest();
// A part count for a job split for balance: perThread parts for each thread,
// or one part when the caller runs alone.
int WP_SplitParts(int perThread);

// The default thread count: the available cores, at most MAXWORKERTHREADS.
int WP_DefaultThreads();
