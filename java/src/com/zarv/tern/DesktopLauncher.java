package com.zarv.tern;

import com.zarv.game.ZarvGame;
import java.io.File;
import java.io.IOException;
import java.nio.file.Paths;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.locks.LockSupport;

/**
 * Hosts the native library on a desktop the way the phone's activity and renderer do: creates
 * the activity stand-in, loads the library, then on a render thread of its own starts the engine
 * on a surface of the given size and renders 60 frames a second until the time limit, the
 * engine's exit request, the window's closing or SIGINT/SIGTERM, replaying the timed input events
 * of a script on the way.
 *
 * <p>Exit status: 0 after a time limit or when the window is closed, the status the engine asked
 * for after an exit request, 1 when the library cannot be loaded, the engine fails or the Lua file
 * of --run-lua fails or a snapshot cannot be written, 2 for a bad command line or script, or a
 * window that cannot be opened.
 * After a signal the JVM's own status.
 */
public final class DesktopLauncher {
    private static final long FRAME_NANOS = 1_000_000_000L / 60;
    // How long the shutdown of a signal waits for the frame in progress to finish.
    private static final long SHUTDOWN_WAIT_SECONDS = 5;
    // The stack of the thread that renders and runs the scripts: the script engine's calls and
    // scripts loading scripts nest on it, far deeper than the JVM's default of 1 MB allows for.
    private static final long RENDER_STACK_BYTES = 16L << 20;

    private static volatile boolean stopRequested;
    // A snapshot asked for and not written: the run reports it in its status.
    private static volatile boolean snapshotFailed;
    private static final CountDownLatch loopFinished = new CountDownLatch(1);

    private DesktopLauncher() {}

    public static void main(String[] args) {
        LaunchOptions options;
        InputScript script;
        try {
            options = LaunchOptions.parse(args);
            if (options.help) {
                System.out.println(LaunchOptions.USAGE);
                return;
            }
            script = options.scriptFile == null
                    ? InputScript.empty()
                    : InputScript.read(Paths.get(options.scriptFile));
        } catch (IllegalArgumentException e) {
            System.err.println("launcher: " + e.getMessage() + " (--help lists the options)");
            System.exit(2);
            return;
        } catch (IOException e) {
            System.err.println("launcher: cannot read the script: " + e);
            System.exit(2);
            return;
        }

        new ZarvGame(options.writableDirectory);
        try {
            loadLibrary(options.library);
        } catch (UnsatisfiedLinkError e) {
            System.err.println("launcher: cannot load the native library: " + e.getMessage());
            System.exit(1);
            return;
        }

        Runtime.getRuntime().addShutdownHook(new Thread(DesktopLauncher::stopForShutdown));
        // Anything the render thread does not get to set (it died of an exception) is a failure.
        int[] status = {1};
        Thread render = new Thread(null, () -> status[0] = renderUntilDone(options, script),
                "render", RENDER_STACK_BYTES);
        render.start();
        try {
            render.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        if (stopRequested) return;  // the signal's shutdown is under way and sets the status
        System.exit(status[0]);
    }

    private static int renderUntilDone(LaunchOptions options, InputScript script) {
        try {
            return run(options, script);
        } catch (UnsatisfiedLinkError e) {
            System.err.println("launcher: the native library lacks an entry point: "
                    + e.getMessage());
            return 1;
        } finally {
            loopFinished.countDown();
        }
    }

    private static void loadLibrary(String path) {
        if (path == null) {
            System.loadLibrary("game");
            System.out.println("launcher: loaded libgame.so from java.library.path");
        } else {
            String absolute = new File(path).getAbsolutePath();
            System.load(absolute);
            System.out.println("launcher: loaded " + absolute);
        }
    }

    private static int run(LaunchOptions options, InputScript script) {
        EngineRenderer.nativeSetResourceRoot(
                new File(options.resourceDirectory).getAbsolutePath() + File.separator);
        if (options.rootServer != null) {
            // Read by the update check when it starts.
            System.setProperty("zarv.rootServer", options.rootServer);
        }
        if (options.parallelDownloads > 0) {
            System.setProperty(
                    "zarv.parallelDownloads", Integer.toString(options.parallelDownloads));
        }
        // A window asked for and not had is a bad command line: off-screen frames nobody sees
        // would pass for it.
        if (options.window && !EngineRenderer.nativeCreateWindow(options.width, options.height)) {
            System.err.println("launcher: cannot open a window on the display "
                    + System.getenv("DISPLAY"));
            return 2;
        }
        boolean drawing = options.window || options.draw
                && EngineRenderer.nativeCreateSurface(options.width, options.height);
        if (options.draw && !drawing) {
            System.err.println("launcher: no GL surface; running without drawing");
        }
        EngineRenderer.nativeInit(options.width, options.height);
        System.out.println("launcher: started on a " + options.width + " x " + options.height
                + " surface");
        System.out.println(options.window ? "launcher: drawing in a window"
                : drawing ? "launcher: drawing off-screen" : "launcher: not drawing");
        if (options.luaFile != null) {
            String path = new File(options.luaFile).getAbsolutePath();
            if (!EngineRenderer.nativeRunScriptFile(path)) {
                System.err.println("launcher: the Lua file failed: " + path);
                return 1;
            }
            System.out.println("launcher: ran " + path);
        }

        UpdateReport report = options.updateReport == null ? null : new UpdateReport();
        Input input = new Input();
        long start = System.nanoTime();
        long nextFrame = start;
        long frames = 0;
        String reason;
        while (true) {
            double seconds = (System.nanoTime() - start) / 1e9;
            if (stopRequested) {
                reason = "signal";
                break;
            }
            if (options.timeLimit > 0 && seconds >= options.timeLimit) {
                reason = "time limit";
                break;
            }
            script.replayUntil(seconds, input);
            if (!input.paused) {
                long frameStart = System.nanoTime();
                EngineRenderer.nativeRender();
                if (report != null) report.frame(frameStart, System.nanoTime());
                ++frames;
                if (options.snapshotEvery > 0 && frames % options.snapshotEvery == 0) {
                    snapshot(new File(options.snapshotDirectory,
                            String.format("frame-%06d.png", frames)).getPath());
                }
                // Snapshots read the back buffer, so the frame is shown after them.
                if (options.window && !EngineRenderer.nativePresent()) {
                    reason = "window closed";
                    break;
                }
            }
            if (EngineRenderer.nativeExitRequested()) {
                reason = "exit request";
                break;
            }
            nextFrame += FRAME_NANOS;
            long wait = nextFrame - System.nanoTime();
            if (wait > 0) {
                LockSupport.parkNanos(wait);
            } else if (wait < -FRAME_NANOS) {
                nextFrame = System.nanoTime();  // fell behind: do not rush to catch up
            }
        }
        if (options.snapshotAtExit != null) snapshot(options.snapshotAtExit);
        if (report != null) writeReport(report, options.updateReport, reason);
        double seconds = (System.nanoTime() - start) / 1e9;
        System.out.printf("launcher: stopped by %s after %.3f s and %d frames%n", reason, seconds,
                frames);
        int status = reason.equals("exit request") ? EngineRenderer.nativeExitStatus() : 0;
        if (snapshotFailed && status == 0) {
            System.err.println("launcher: a snapshot could not be written; ending with status 1");
            return 1;
        }
        return status;
    }

    private static void snapshot(String path) {
        String absolute = new File(path).getAbsolutePath();
        if (EngineRenderer.nativeSnapshot(absolute)) {
            System.out.println("launcher: wrote " + absolute);
        } else {
            System.err.println("launcher: cannot write the snapshot " + absolute);
            snapshotFailed = true;
        }
    }

    private static void writeReport(UpdateReport report, String path, String reason) {
        String absolute = new File(path).getAbsolutePath();
        try {
            report.write(absolute, reason);
            System.out.println("launcher: wrote " + absolute);
        } catch (IOException e) {
            System.err.println("launcher: cannot write the update report " + absolute + ": " + e);
        }
    }

    private static void stopForShutdown() {
        stopRequested = true;
        try {
            if (!loopFinished.await(SHUTDOWN_WAIT_SECONDS, TimeUnit.SECONDS)) {
                System.err.println("launcher: the frame loop did not stop in time");
            }
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    /** Sends the script's events to the engine and keeps track of pause. */
    private static final class Input implements InputScript.Target {
        boolean paused;

        @Override
        public void touches(String phase, int[] ids, float[] xs, float[] ys) {
            switch (phase) {
                case "began":
                    EngineRenderer.nativeTouchesBegin(ids, xs, ys);
                    break;
                case "moved":
                    EngineRenderer.nativeTouchesMove(ids, xs, ys);
                    break;
                case "ended":
                    EngineRenderer.nativeTouchesEnd(ids, xs, ys);
                    break;
                default:
                    EngineRenderer.nativeTouchesCancel(ids, xs, ys);
                    break;
            }
        }

        @Override
        public void key(int keyCode) {
            EngineRenderer.nativeKeyDown(keyCode);
        }

        // While the activity shows its text-entry view, typing goes there, as on a phone.
        @Override
        public void insertText(String text) {
            ZarvGame game = ZarvGame.getInstance();
            if (game != null && game.typeIntoTextView(text)) return;
            EngineRenderer.nativeInsertText(text);
        }

        @Override
        public void deleteBackward() {
            ZarvGame game = ZarvGame.getInstance();
            if (game != null && game.deleteBackwardInTextView()) return;
            EngineRenderer.nativeDeleteBackward();
        }

        @Override
        public void pause() {
            paused = true;
            EngineRenderer.nativeOnPause();
        }

        @Override
        public void resume() {
            EngineRenderer.nativeOnResume();
            paused = false;
        }

        @Override
        public void snapshot(String file) {
            DesktopLauncher.snapshot(file);
        }
    }
}
