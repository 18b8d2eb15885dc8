package com.zarv.test;

/** Static and instance methods for the tests of the engine's JNI support. */
public final class JniProbe {
    private final String name;

    public JniProbe(String name) {
        this.name = name;
    }

    public static String echo(String text) {
        return text;
    }

    public static int add(int a, int b) {
        return a + b;
    }

    /** The text's code points, so a test sees what Java received. */
    public static int[] codePoints(String text) {
        return text.codePoints().toArray();
    }

    /** A string built on the Java side from code points. */
    public static String fromCodePoints(int[] codePoints) {
        return new String(codePoints, 0, codePoints.length);
    }

    public String name() {
        return name;
    }

    public int twice(int value) {
        return 2 * value;
    }
}
