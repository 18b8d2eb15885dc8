package com.zarv.tern;

import java.io.IOException;
import java.io.OutputStream;
import java.io.PrintStream;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Random;
import java.util.Set;

/**
 * A fuzz driver for the launcher's input-script parser, which is Java and out of reach of the
 * native fuzzer's coverage: it mutates the seed scripts (bytes, the format's words, spliced lines)
 * and checks each result. A script either reads, or fails with a message that names the file and
 * a line it has, or is refused as not UTF-8; what reads replays every event line once, in the
 * format's rules (pause and resume alternate, touches carry finite points, keys are back or
 * menu), and reads the same the second time. Anything else is a finding, written to the findings
 * directory.
 *
 * <p>Usage: InputScriptFuzz CORPUS_DIR FINDINGS_DIR MAX_RUNS MAX_SECONDS, or InputScriptFuzz
 * FILE... to check given inputs once.
 */
final class InputScriptFuzz {
    private static final String[] WORDS = {
        "touch", "began", "moved", "ended", "cancelled", "key", "back", "menu", "text", "delete",
        "pause", "resume", "snapshot", "#", "\\n", "\\t", "\\\\", "\\", "\n", " ", "\t", "0", "-1",
        "1.5", "1e308", "1e309", "NaN", "Infinity", "-0", "0x1p3", "1d", "2147483648", "\u00a0", "\u2003",
        "\r", "\u0000"
    };

    private static final class Recorder implements InputScript.Target {
        final StringBuilder log = new StringBuilder();
        boolean paused;

        @Override
        public void touches(String phase, int[] ids, float[] xs, float[] ys) {
            if (ids.length == 0 || ids.length != xs.length || ids.length != ys.length) {
                throw new AssertionError("a touch event with unmatched points");
            }
            for (int i = 0; i < ids.length; ++i) {
                if (!Float.isFinite(xs[i]) || !Float.isFinite(ys[i])) {
                    throw new AssertionError("a touch at a point that is not finite");
                }
            }
            log.append("touch ").append(phase).append(ids.length).append('\n');
        }

        @Override
        public void key(int keyCode) {
            if (keyCode != EngineRenderer.KEYCODE_BACK && keyCode != EngineRenderer.KEYCODE_MENU) {
                throw new AssertionError("a key other than back or menu");
            }
            log.append("key ").append(keyCode).append('\n');
        }

        @Override
        public void insertText(String text) {
            log.append("text ").append(text.length()).append('\n');
        }

        @Override
        public void deleteBackward() {
            log.append("delete\n");
        }

        @Override
        public void pause() {
            if (paused) throw new AssertionError("pause while paused");
            paused = true;
            log.append("pause\n");
        }

        @Override
        public void resume() {
            if (!paused) throw new AssertionError("resume while not paused");
            paused = false;
            log.append("resume\n");
        }

        @Override
        public void snapshot(String file) {
            log.append("snapshot ").append(file.length()).append('\n');
        }
    }

    /** Returns a short signature of the outcome; throws AssertionError on a broken promise. */
    private static PrintStream report;

    static String check(Path file, byte[] bytes) throws IOException {
        Files.write(file, bytes);
        InputScript script;
        try {
            script = InputScript.read(file);
        } catch (CharacterCodingException e) {
            return "not UTF-8";
        } catch (IllegalArgumentException e) {
            String message = String.valueOf(e.getMessage());
            String prefix = file + ":";
            if (!message.startsWith(prefix)) throw new AssertionError("a message without the file");
            String rest = message.substring(prefix.length());
            int colon = rest.indexOf(": ");
            int line;
            try {
                line = Integer.parseInt(rest.substring(0, Math.max(colon, 0)));
            } catch (NumberFormatException badLine) {
                throw new AssertionError("a message without the line: " + message);
            }
            long lines = new String(bytes, StandardCharsets.UTF_8).lines().count();
            if (line < 1 || line > lines) throw new AssertionError("a line the file does not have");
            return rest.substring(colon + 2).replaceAll("'[^']*'", "''");
        }
        Recorder first = new Recorder();
        int sent = script.replayUntil(Double.MAX_VALUE, first);
        if (script.replayUntil(Double.MAX_VALUE, first) != 0) {
            throw new AssertionError("an event sent twice");
        }
        long eventLines = new String(bytes, StandardCharsets.UTF_8).lines().map(String::strip)
                .filter(l -> !l.isEmpty() && !l.startsWith("#")).count();
        if (sent != eventLines) throw new AssertionError("events lost or added: " + sent);
        Recorder second = new Recorder();
        InputScript.read(file).replayUntil(Double.MAX_VALUE, second);
        if (!first.log.toString().equals(second.log.toString())) {
            throw new AssertionError("two reads of one script differ");
        }
        return "read " + Math.min(sent, 8);
    }

    static byte[] mutate(Random random, List<byte[]> seeds) {
        byte[] seed = seeds.get(random.nextInt(seeds.size()));
        List<Byte> bytes = new ArrayList<>();
        for (byte b : seed) bytes.add(b);
        int edits = 1 + random.nextInt(8);
        for (int e = 0; e < edits; ++e) {
            int at = bytes.isEmpty() ? 0 : random.nextInt(bytes.size() + 1);
            switch (random.nextInt(5)) {
                case 0:
                    bytes.add(at, (byte) random.nextInt(256));
                    break;
                case 1:
                    if (at < bytes.size()) bytes.remove(at);
                    break;
                case 2:
                    if (at < bytes.size()) bytes.set(at, (byte) (bytes.get(at) ^ (1 << random.nextInt(8))));
                    break;
                case 3:
                    for (byte b : WORDS[random.nextInt(WORDS.length)].getBytes(StandardCharsets.UTF_8)) {
                        bytes.add(at++, b);
                    }
                    break;
                default:
                    byte[] other = seeds.get(random.nextInt(seeds.size()));
                    int from = random.nextInt(other.length + 1);
                    int to = Math.min(other.length, from + random.nextInt(64));
                    for (int i = from; i < to; ++i) bytes.add(at++, other[i]);
                    break;
            }
        }
        byte[] out = new byte[bytes.size()];
        for (int i = 0; i < out.length; ++i) out[i] = bytes.get(i);
        return out;
    }

    public static void main(String[] args) throws IOException {
        // The replay prints every event it sends; only the driver's own lines are wanted here.
        PrintStream out = System.out;
        System.setOut(new PrintStream(OutputStream.nullOutputStream()));
        report = out;
        Path scratch = Files.createTempFile("input-script-fuzz", ".txt");
        try {
            if (args.length != 4) {
                for (String name : args) {
                    report.println(name + ": " + check(scratch, Files.readAllBytes(Path.of(name))));
                }
                return;
            }
            fuzz(Path.of(args[0]), Path.of(args[1]), Long.parseLong(args[2]),
                    Long.parseLong(args[3]), scratch);
        } finally {
            Files.deleteIfExists(scratch);
        }
    }

    private static void fuzz(Path corpus, Path findings, long maxRuns, long maxSeconds, Path scratch)
            throws IOException {
        List<byte[]> seeds = new ArrayList<>();
        try (var files = Files.list(corpus)) {
            for (Path seed : (Iterable<Path>) files.sorted()::iterator) seeds.add(Files.readAllBytes(seed));
        }
        if (seeds.isEmpty()) throw new IOException("no seeds in " + corpus);
        Random random = new Random(System.nanoTime());
        Set<String> outcomes = new HashSet<>();
        long deadline = System.nanoTime() + maxSeconds * 1_000_000_000L;
        long runs = 0;
        for (; runs < maxRuns && System.nanoTime() < deadline; ++runs) {
            byte[] input = runs < seeds.size() ? seeds.get((int) runs) : mutate(random, seeds);
            try {
                outcomes.add(check(scratch, input));
            } catch (AssertionError | RuntimeException e) {
                Files.createDirectories(findings);
                Path finding = findings.resolve(String.format("crash-%08x", java.util.Arrays.hashCode(input)));
                Files.write(finding, input);
                report.println("input_script: FINDING after " + runs + " runs: " + e);
                report.println("input_script: input written to " + finding);
                report.println("input_script: runs " + (runs + 1) + ", outcomes " + outcomes.size()
                        + ", findings 1");
                System.exit(1);
            }
        }
        report.println("input_script: runs " + runs + ", outcomes " + outcomes.size()
                + ", findings 0");
    }
}
