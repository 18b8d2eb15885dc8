package com.zarv.game;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * Test build of the activity: every method of the real one, which records each call it receives
 * ("name(arguments)", strings quoted) and gives the answers a test set. Placed before the real
 * class on the test classpath.
 */
public final class ZarvGame {
    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, String> answers = new HashMap<>();
    private static final Set<String> failing = new HashSet<>();
    private static final ZarvGame instance = new ZarvGame();
    private static boolean instanceAvailable = true;

    private ZarvGame() {}

    // --- what tests use ---

    /** The calls received so far, oldest first. */
    public static synchronized String[] recordedCalls() {
        return calls.toArray(new String[0]);
    }

    /** Forgets the calls, the answers and the failing methods; the instance is available. */
    public static synchronized void resetRecording() {
        calls.clear();
        answers.clear();
        failing.clear();
        instanceAvailable = true;
    }

    /** What a method that returns a string answers (default ""). */
    public static synchronized void setAnswer(String method, String value) {
        answers.put(method, value);
    }

    /** Whether getInstance returns the activity or null. */
    public static synchronized void setInstanceAvailable(boolean available) {
        instanceAvailable = available;
    }

    /** Makes a method throw after recording its call. */
    public static synchronized void setFailing(String method) {
        failing.add(method);
    }

    // --- the activity's methods ---

    public static ZarvGame getInstance() {
        record("getInstance");
        synchronized (ZarvGame.class) {
            return instanceAvailable ? instance : null;
        }
    }

    public static String getPhonePath() {
        record("getPhonePath");
        return answer("getPhonePath");
    }

    public static String getDeviceID() {
        record("getDeviceID");
        return answer("getDeviceID");
    }

    public static void openURL(String url) {
        record("openURL", url);
    }

    public static void accountLogin() {
        record("accountLogin");
    }

    public static void accountLogout() {
        record("accountLogout");
    }

    public static void setDomain(String domain) {
        record("setDomain", domain);
    }

    public static void setAppVersion(String version) {
        record("setAppVersion", version);
    }

    public void openWebView(String url, int x, int y, int width, int height) {
        record("openWebView", url, x, y, width, height);
    }

    public void removeWebView() {
        record("removeWebView");
    }

    public void showTextView(int x, int y) {
        record("showTextView", x, y);
    }

    public void removeEditView() {
        record("removeEditView");
    }

    public String getEditText() {
        record("getEditText");
        return answer("getEditText");
    }

    public void setEditText(String text) {
        record("setEditText", text);
    }

    public void setEditHint(String hint) {
        record("setEditHint", hint);
    }

    private static synchronized String answer(String method) {
        return answers.getOrDefault(method, "");
    }

    private static void record(String method, Object... arguments) {
        StringBuilder call = new StringBuilder(method).append('(');
        for (int i = 0; i < arguments.length; ++i) {
            if (i > 0) call.append(", ");
            Object argument = arguments[i];
            call.append(argument instanceof String ? "\"" + argument + "\"" : argument);
        }
        call.append(')');
        boolean fail;
        synchronized (ZarvGame.class) {
            calls.add(call.toString());
            fail = failing.contains(method);
        }
        if (fail) throw new IllegalStateException(method + " fails on purpose");
    }
}
