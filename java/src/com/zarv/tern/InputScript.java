package com.zarv.tern;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * Timed input events that the launcher replays: touches, keys, text, pause, resume and
 * snapshots. The
 * format is in docs/launcher.md.
 */
final class InputScript {
    /** Where the events go; the launcher sends them to the engine. */
    interface Target {
        void touches(String phase, int[] ids, float[] xs, float[] ys);

        void key(int keyCode);

        void insertText(String text);

        void deleteBackward();

        void pause();

        void resume();

        void snapshot(String file);
    }

    private interface Action {
        void sendTo(Target target);
    }

    private static final class Event {
        final double time;
        final String description;
        final Action action;

        Event(double time, String description, Action action) {
            this.time = time;
            this.description = description;
            this.action = action;
        }
    }

    private final List<Event> events;
    private int next;

    private InputScript(List<Event> events) {
        this.events = events;
    }

    static InputScript empty() {
        return new InputScript(Collections.emptyList());
    }

    /** Reads a script; a malformed line throws with the file and line number. */
    static InputScript read(Path file) throws IOException {
        List<String> lines = Files.readAllLines(file, StandardCharsets.UTF_8);
        Parser parser = new Parser(file.toString());
        for (int i = 0; i < lines.size(); ++i) parser.line(i + 1, lines.get(i));
        return new InputScript(parser.events);
    }

    /** Sends every event due at `seconds` that was not sent yet, in order; returns how many. */
    int replayUntil(double seconds, Target target) {
        int sent = 0;
        while (next < events.size() && events.get(next).time <= seconds) {
            Event event = events.get(next++);
            System.out.printf("launcher: %.3f s %s%n", seconds, event.description);
            event.action.sendTo(target);
            ++sent;
        }
        return sent;
    }

    private static final class Parser {
        final List<Event> events = new ArrayList<>();
        private final String fileName;
        private int lineNumber;
        private double lastTime;
        private boolean paused;

        Parser(String fileName) {
            this.fileName = fileName;
        }

        void line(int number, String text) {
            lineNumber = number;
            String content = text.strip();
            if (content.isEmpty() || content.startsWith("#")) return;
            String[] words = content.split("\\s+");
            double time = time(words[0]);
            if (words.length < 2) throw error("an event is missing after the time");
            String event = words[1];
            String description = content.substring(content.indexOf(event));
            Action action;
            switch (event) {
                case "touch":
                    action = touch(words);
                    break;
                case "key":
                    action = key(words);
                    break;
                case "text":
                    action = text(content);
                    break;
                case "delete":
                    expectWords(words, 2);
                    action = Target::deleteBackward;
                    break;
                case "pause":
                    expectWords(words, 2);
                    if (paused) throw error("pause while already paused");
                    paused = true;
                    action = Target::pause;
                    break;
                case "resume":
                    expectWords(words, 2);
                    if (!paused) throw error("resume while not paused");
                    paused = false;
                    action = Target::resume;
                    break;
                case "snapshot":
                    expectWords(words, 3);
                    String file = words[2];
                    action = target -> target.snapshot(file);
                    break;
                default:
                    throw error("unknown event '" + event + "'");
            }
            events.add(new Event(time, description, action));
        }

        private double time(String word) {
            double time;
            try {
                time = Double.parseDouble(word);
            } catch (NumberFormatException e) {
                throw error("'" + word + "' is not a time in seconds");
            }
            if (!(time >= 0) || Double.isInfinite(time)) {
                throw error("'" + word + "' is not a time in seconds");
            }
            if (time < lastTime) {
                throw error("time " + word + " comes before the previous event's");
            }
            lastTime = time;
            return time;
        }

        private Action touch(String[] words) {
            if (words.length < 3) throw error("touch needs a phase");
            String phase = words[2];
            if (!phase.equals("began") && !phase.equals("moved") && !phase.equals("ended")
                    && !phase.equals("cancelled")) {
                throw error("unknown touch phase '" + phase
                        + "' (began, moved, ended or cancelled)");
            }
            int values = words.length - 3;
            if (values == 0 || values % 3 != 0) {
                throw error("touch " + phase + " needs one or more ID X Y triples");
            }
            int count = values / 3;
            int[] ids = new int[count];
            float[] xs = new float[count];
            float[] ys = new float[count];
            for (int i = 0; i < count; ++i) {
                ids[i] = integer(words[3 + 3 * i], "touch id");
                xs[i] = coordinate(words[4 + 3 * i]);
                ys[i] = coordinate(words[5 + 3 * i]);
            }
            return target -> target.touches(phase, ids, xs, ys);
        }

        private Action key(String[] words) {
            expectWords(words, 3);
            switch (words[2]) {
                case "back":
                    return target -> target.key(EngineRenderer.KEYCODE_BACK);
                case "menu":
                    return target -> target.key(EngineRenderer.KEYCODE_MENU);
                default:
                    throw error("unknown key '" + words[2] + "' (back or menu)");
            }
        }

        // The text is the rest of the line after "text" and one space; \n, \t and \\ are escapes.
        private Action text(String content) {
            int start = content.indexOf("text") + "text".length();
            if (start >= content.length()) throw error("text needs the text to type");
            String typed = unescape(content.substring(start + 1));
            return target -> target.insertText(typed);
        }

        private String unescape(String text) {
            StringBuilder out = new StringBuilder();
            for (int i = 0; i < text.length(); ++i) {
                char c = text.charAt(i);
                if (c != '\\') {
                    out.append(c);
                    continue;
                }
                if (++i >= text.length()) throw error("a lone '\\' ends the text");
                switch (text.charAt(i)) {
                    case 'n':
                        out.append('\n');
                        break;
                    case 't':
                        out.append('\t');
                        break;
                    case '\\':
                        out.append('\\');
                        break;
                    default:
                        throw error("unknown escape '\\" + text.charAt(i) + "'");
                }
            }
            return out.toString();
        }

        private int integer(String word, String what) {
            try {
                return Integer.parseInt(word);
            } catch (NumberFormatException e) {
                throw error(what + " '" + word + "' is not an integer");
            }
        }

        private float coordinate(String word) {
            try {
                float value = Float.parseFloat(word);
                if (!Float.isNaN(value) && !Float.isInfinite(value)) return value;
            } catch (NumberFormatException e) {
                // reported below
            }
            throw error("coordinate '" + word + "' is not a number");
        }

        private void expectWords(String[] words, int count) {
            if (words.length != count) {
                throw error("'" + words[1] + "' takes " + (count - 2) + " argument(s)");
            }
        }

        private IllegalArgumentException error(String message) {
            return new IllegalArgumentException(fileName + ":" + lineNumber + ": " + message);
        }
    }
}
