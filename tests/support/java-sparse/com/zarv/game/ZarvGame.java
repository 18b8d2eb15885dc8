package com.zarv.game;

/**
 * A build of the activity that lacks most of its methods: it has the running activity and the
 * text-entry view's setter only, so that tests see the native side skip every method it cannot
 * find. Placed before the other builds on the classpath when a test asks for it.
 */
public final class ZarvGame {
    private static final ZarvGame instance = new ZarvGame();

    private ZarvGame() {}

    public static ZarvGame getInstance() {
        return instance;
    }

    public void setEditText(String text) {
        System.out.println("sparse ZarvGame: setEditText " + text);
    }
}
