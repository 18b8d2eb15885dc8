package com.zarv.tern;

import java.io.File;
import java.net.URI;
import java.net.URISyntaxException;
import java.util.Set;

/** The desktop launcher's command line. */
final class LaunchOptions {
    /**
     * The largest surface side: the largest texture the engine reads a frame back into, far
     * beyond any screen. A larger surface would ask the GL driver for more than it can give.
     */
    static final int MAX_SIDE = 8192;

    private static final Set<String> VALUE_OPTIONS = Set.of("--size", "--resources", "--writable",
            "--time-limit", "--script", "--run-lua", "--library", "--root-server",
            "--snapshot-every", "--snapshot-dir", "--snapshot-at-exit", "--update-report",
            "--parallel-downloads");

    static final String USAGE =
            "usage: launcher --resources DIR --writable DIR [--size WIDTHxHEIGHT]"
            + " [--time-limit SECONDS] [--script FILE] [--run-lua FILE] [--library PATH]"
            + " [--root-server URL] [--parallel-downloads N]"
            + " [--no-draw | --window] [--snapshot-every N --snapshot-dir DIR]"
            + " [--snapshot-at-exit FILE] [--update-report FILE]\n"
            + "  --resources DIR      the packaged resources (the unpacked assets)\n"
            + "  --writable DIR       the writable directory (created if missing)\n"
            + "  --size WxH           the surface size in pixels (default 640x1136)\n"
            + "  --time-limit SECONDS stop after this long (default: run until asked to stop)\n"
            + "  --script FILE        replay the timed input events of FILE (docs/launcher.md)\n"
            + "  --run-lua FILE       run the Lua file FILE in the game's script state once launch\n"
            + "                       has finished (developers' checks of the native services)\n"
            + "  --library PATH       the native library (default: libgame.so from"
            + " java.library.path)\n"
            + "  --root-server URL    ask this root server instead of the built-in three"
            + " (http://HOST[:PORT]/PATH, before /server_zarv_a.php)\n"
            + "  --parallel-downloads N  fetch up to N (1-16) update files at once instead of the"
            + " build's setting\n"
            + "  --no-draw            run the engine without a GL surface (nothing is drawn)\n"
            + "  --window             show the frames in a window on DISPLAY\n"
            + "  --snapshot-every N   write every Nth frame as DIR/frame-NNNNNN.png\n"
            + "  --snapshot-dir DIR   where --snapshot-every writes (created if missing)\n"
            + "  --snapshot-at-exit FILE  write the last frame as FILE when the run ends\n"
            + "  --update-report FILE write when the update check began and ended, and its"
            + " longest frame, as FILE when the run ends";

    int width = 640;
    int height = 1136;
    String resourceDirectory;
    String writableDirectory;
    /** Seconds; 0 for none. */
    double timeLimit;
    String scriptFile;
    String luaFile;
    String library;
    /** Replaces the update check's root servers; null keeps the built-in ones. */
    String rootServer;
    /** The update check's file requests at once, 1 to 16; 0 keeps the build's setting. */
    int parallelDownloads;
    static final int MOST_PARALLEL_DOWNLOADS = 16;
    boolean draw = true;
    boolean window;
    /** 0 for none. */
    int snapshotEvery;
    String snapshotDirectory;
    String snapshotAtExit;
    String updateReport;
    boolean help;

    /** Parses the arguments; a bad one throws with a message that names it. */
    static LaunchOptions parse(String[] args) {
        LaunchOptions options = new LaunchOptions();
        for (int i = 0; i < args.length; ++i) {
            String option = args[i];
            if (option.equals("--help") || option.equals("-h")) {
                options.help = true;
                return options;
            }
            if (option.equals("--no-draw")) {
                options.draw = false;
                continue;
            }
            if (option.equals("--window")) {
                options.window = true;
                continue;
            }
            if (!VALUE_OPTIONS.contains(option)) {
                throw new IllegalArgumentException(option.startsWith("-")
                        ? "unknown option '" + option + "'"
                        : "unexpected argument '" + option + "'");
            }
            if (i + 1 >= args.length) throw new IllegalArgumentException(option + " needs a value");
            String value = args[++i];
            switch (option) {
                case "--size":
                    options.parseSize(value);
                    break;
                case "--resources":
                    options.resourceDirectory = value;
                    break;
                case "--writable":
                    options.writableDirectory = value;
                    break;
                case "--time-limit":
                    options.timeLimit = positiveSeconds(value);
                    break;
                case "--script":
                    options.scriptFile = value;
                    break;
                case "--run-lua":
                    options.luaFile = value;
                    break;
                case "--library":
                    options.library = value;
                    break;
                case "--root-server":
                    options.rootServer = rootServer(value);
                    break;
                case "--parallel-downloads":
                    options.parallelDownloads = parallelDownloads(value);
                    break;
                case "--snapshot-every":
                    options.snapshotEvery = positiveInteger(value, "--snapshot-every");
                    break;
                case "--snapshot-dir":
                    options.snapshotDirectory = value;
                    break;
                case "--snapshot-at-exit":
                    options.snapshotAtExit = value;
                    break;
                case "--update-report":
                    options.updateReport = value;
                    break;
                default:
                    throw new IllegalArgumentException("unknown option '" + option + "'");
            }
        }
        if (options.resourceDirectory == null) {
            throw new IllegalArgumentException("--resources is missing");
        }
        if (options.writableDirectory == null) {
            throw new IllegalArgumentException("--writable is missing");
        }
        if ((options.snapshotEvery > 0) != (options.snapshotDirectory != null)) {
            throw new IllegalArgumentException("--snapshot-every and --snapshot-dir go together");
        }
        if (!options.draw && (options.snapshotEvery > 0 || options.snapshotAtExit != null)) {
            throw new IllegalArgumentException("snapshots need drawing; drop --no-draw");
        }
        if (options.window && !options.draw) {
            throw new IllegalArgumentException("--window needs drawing; drop --no-draw");
        }
        options.checkPaths();
        String display = System.getenv("DISPLAY");
        if (options.window && (display == null || display.isEmpty())) {
            throw new IllegalArgumentException("--window needs a display, and DISPLAY is not set");
        }
        return options;
    }

    private void parseSize(String value) {
        String[] parts = value.split("x", -1);
        if (parts.length != 2) {
            throw new IllegalArgumentException("--size '" + value + "' is not WIDTHxHEIGHT");
        }
        width = positiveInteger(parts[0], "--size width");
        height = positiveInteger(parts[1], "--size height");
        if (width > MAX_SIDE || height > MAX_SIDE) {
            throw new IllegalArgumentException(
                    "--size '" + value + "' is larger than " + MAX_SIDE + " pixels a side");
        }
    }

    /**
     * http://HOST[:PORT]/PATH (or https): what the update check can ask. Anything else would
     * start a check that can never be answered.
     */
    private static String rootServer(String value) {
        String problem;
        try {
            URI uri = new URI(value);
            String scheme = uri.getScheme();
            if (scheme == null || !(scheme.equals("http") || scheme.equals("https"))) {
                problem = "is not an http:// or https:// URL";
            } else if (uri.getHost() == null || uri.getHost().isEmpty()) {
                problem = "names no host";
            } else if (uri.getRawPath() == null || uri.getRawPath().length() < 2) {
                problem = "names no path after the host";
            } else if (uri.getRawQuery() != null || uri.getRawFragment() != null
                    || uri.getRawUserInfo() != null) {
                problem = "must be http://HOST[:PORT]/PATH, without a query, fragment or user";
            } else {
                return value;
            }
        } catch (URISyntaxException e) {
            problem = "is not a URL (" + e.getReason() + ")";
        }
        throw new IllegalArgumentException("--root-server '" + value + "' " + problem);
    }

    /** What the run reads and writes must be there, or be makeable, before anything starts. */
    private void checkPaths() {
        if (!new File(resourceDirectory).isDirectory()) {
            throw new IllegalArgumentException(
                    "--resources '" + resourceDirectory + "' is not a directory");
        }
        requireDirectory(writableDirectory, "--writable");
        if (snapshotDirectory != null) requireDirectory(snapshotDirectory, "--snapshot-dir");
        if (snapshotAtExit != null) {
            File parent = new File(snapshotAtExit).getAbsoluteFile().getParentFile();
            if (parent == null || !parent.isDirectory()) {
                throw new IllegalArgumentException("--snapshot-at-exit '" + snapshotAtExit
                        + "': its directory does not exist");
            }
        }
    }

    private static void requireDirectory(String path, String option) {
        File directory = new File(path);
        directory.mkdirs();
        if (!directory.isDirectory()) {
            throw new IllegalArgumentException(
                    option + " '" + path + "' is not a directory and cannot be made one");
        }
    }

    private static int positiveInteger(String text, String what) {
        try {
            int value = Integer.parseInt(text);
            if (value > 0) return value;
        } catch (NumberFormatException e) {
            // reported below
        }
        throw new IllegalArgumentException(what + " '" + text + "' is not a positive integer");
    }

    private static int parallelDownloads(String text) {
        try {
            int value = Integer.parseInt(text);
            if (value >= 1 && value <= MOST_PARALLEL_DOWNLOADS) return value;
        } catch (NumberFormatException e) {
            // reported below
        }
        throw new IllegalArgumentException("--parallel-downloads '" + text
                + "' is not a number from 1 to " + MOST_PARALLEL_DOWNLOADS);
    }

    private static double positiveSeconds(String text) {
        try {
            double value = Double.parseDouble(text);
            if (value > 0 && !Double.isInfinite(value)) return value;
        } catch (NumberFormatException e) {
            // reported below
        }
        throw new IllegalArgumentException(
                "--time-limit '" + text + "' is not a positive number of seconds");
    }
}
