package com.zarv.tern;

/**
 * The engine's entry points on the rendering thread. On a phone the GL surface's renderer and
 * view call them; on a desktop the launcher does. Every method must be called on that one thread.
 */
public final class EngineRenderer {
    /** Android's key codes for the two keys the engine handles. */
    public static final int KEYCODE_BACK = 4;

    public static final int KEYCODE_MENU = 82;

    private EngineRenderer() {}

    /** Where the packaged resources live (the unpacked assets); set before the first init. */
    public static native void nativeSetResourceRoot(String directory);

    /**
     * Makes an off-screen GL surface of the given pixels current on this thread, as the phone's
     * view does before it calls nativeInit; a later call replaces a lost one. False when no GL
     * context can be made: the engine then runs without drawing.
     */
    public static native boolean nativeCreateSurface(int width, int height);

    /**
     * The same as nativeCreateSurface with the frames shown in a window of the given pixels on the
     * X display of DISPLAY. False when the window or its GL context cannot be made.
     */
    public static native boolean nativeCreateWindow(int width, int height);

    /**
     * Shows the frame just drawn in the window and hands what happened there to the engine (the
     * first mouse button as one touch, Escape and Backspace as the back key); false once the
     * window was asked to close. Does nothing off-screen.
     */
    public static native boolean nativePresent();

    /** Writes the last frame drawn as a PNG file; false when there is none or the file fails. */
    public static native boolean nativeSnapshot(String path);

    /**
     * The surface exists with the given size in pixels: the first call starts the application,
     * later ones restore the rendering context after it was lost.
     */
    public static native void nativeInit(int width, int height);

    /** Runs one frame with the time that really passed since the previous one. */
    public static native void nativeRender();

    /** The application goes to the background. */
    public static native void nativeOnPause();

    /** The application comes back to the foreground. */
    public static native void nativeOnResume();

    /** Touches in surface pixels, origin at the top left; one entry per touch. */
    public static native void nativeTouchesBegin(int[] ids, float[] xs, float[] ys);

    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);

    public static native void nativeTouchesEnd(int[] ids, float[] xs, float[] ys);

    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);

    /** A key went down; true when the engine handled it (only back and menu are handled). */
    public static native boolean nativeKeyDown(int keyCode);

    /** The keyboard typed text into the attached text input. */
    public static native void nativeInsertText(String text);

    /** The keyboard's delete key. */
    public static native void nativeDeleteBackward();

    /** True once the engine asked to end the application. */
    public static native boolean nativeExitRequested();

    /** The exit status the engine asked to end with (0 unless a script chose one). */
    public static native int nativeExitStatus();

    /**
     * Runs a Lua file in the engine's script state (desktop checks of the game's native services);
     * false when it cannot be read or raises an error, which the engine logs.
     */
    public static native boolean nativeRunScriptFile(String path);

    /** Transfers started so far, ended or not (the desktop launcher's update report). */
    public static native long nativeTransfersStarted();

    /** Starts noting when the first update pass ends; call once launch has finished. */
    public static native void nativeWatchUpdate();

    /**
     * When the first update pass ended, in the nanoseconds of System.nanoTime, or -1 before that
     * (or without nativeWatchUpdate).
     */
    public static native long nativeUpdateFinishNanos();
}
