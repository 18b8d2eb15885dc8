package com.zarv.test;

/** A class whose initialisation fails, so that looking up its methods raises an error. */
public final class BrokenInit {
    static {
        if (Boolean.TRUE) throw new IllegalStateException("broken on purpose");
    }

    private BrokenInit() {}

    public static void touch() {}
}
