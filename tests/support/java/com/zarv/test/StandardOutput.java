package com.zarv.test;

import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;

/** Captures what Java code prints to System.out, so a test can read it. */
public final class StandardOutput {
    private static PrintStream original;
    private static ByteArrayOutputStream captured;

    private StandardOutput() {}

    public static synchronized void begin() {
        if (original == null) original = System.out;
        captured = new ByteArrayOutputStream();
        System.setOut(new PrintStream(captured, true, StandardCharsets.UTF_8));
    }

    /** What was printed since begin; printing goes to the real output again. */
    public static synchronized String end() {
        System.out.flush();
        System.setOut(original);
        String text = captured.toString(StandardCharsets.UTF_8);
        captured = null;
        return text;
    }
}
