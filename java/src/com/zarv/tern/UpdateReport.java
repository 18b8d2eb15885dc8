package com.zarv.tern;

import java.io.IOException;
import java.io.PrintWriter;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.Locale;

/**
 * What --update-report writes: when the update check's first transfer began and when its first
 * pass ended, and the frames in between, timed around each frame's native call (docs/launcher.md).
 * Times are seconds of System.nanoTime's clock (CLOCK_MONOTONIC on Linux), so that the program
 * that started the launcher can set them against its own.
 */
final class UpdateReport {
    // The frames before the first transfer that are kept for the median of an idle frame.
    private static final int IDLE_SAMPLES = 1000;

    private final long[] idle = new long[IDLE_SAMPLES];
    private int idleCount;
    private long frames;
    private long firstTransfer = -1;
    private long finished = -1;
    private long updateFrames;
    private long longestFrame;

    UpdateReport() {
        EngineRenderer.nativeWatchUpdate();
    }

    /** One frame ran from start to end (System.nanoTime). */
    void frame(long start, long end) {
        ++frames;
        if (finished >= 0) return;
        long finishedAt = EngineRenderer.nativeUpdateFinishNanos();
        // Launch runs no script, so the first transfer is the check's request to the root server;
        // a frame starts it from a timer, so the frame's start is no later than the request's. It
        // may have ended within that frame.
        if (firstTransfer < 0 && (finishedAt >= 0 || EngineRenderer.nativeTransfersStarted() > 0)) {
            firstTransfer = start;
        }
        if (firstTransfer < 0) {
            if (idleCount < IDLE_SAMPLES) idle[idleCount++] = end - start;
            return;
        }
        ++updateFrames;
        longestFrame = Math.max(longestFrame, end - start);
        if (finishedAt >= 0) finished = finishedAt;
    }

    void write(String path, String reason) throws IOException {
        try (PrintWriter out = new PrintWriter(
                Files.newBufferedWriter(Paths.get(path), StandardCharsets.UTF_8))) {
            out.println("# the launcher's --update-report: seconds of the monotonic clock, frame"
                    + " times in milliseconds");
            if (firstTransfer >= 0) {
                out.printf(Locale.ROOT, "first_transfer %.6f%n", firstTransfer / 1e9);
            }
            if (finished >= 0) {
                out.printf(Locale.ROOT, "check_finish %.6f%n", finished / 1e9);
                out.printf(Locale.ROOT, "update_seconds %.6f%n",
                        (finished - firstTransfer) / 1e9);
            }
            if (firstTransfer >= 0) {
                out.println("update_frames " + updateFrames);
                out.printf(Locale.ROOT, "longest_frame_ms %.3f%n", longestFrame / 1e6);
            }
            if (idleCount > 0) {
                long[] sorted = Arrays.copyOf(idle, idleCount);
                Arrays.sort(sorted);
                out.printf(Locale.ROOT, "idle_frame_ms %.3f%n", sorted[idleCount / 2] / 1e6);
            }
            out.println("frames " + frames);
            out.println("stopped_by " + reason);
            // A print writer keeps its failures to itself.
            if (out.checkError()) throw new IOException("cannot write " + path);
        }
    }
}
