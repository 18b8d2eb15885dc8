package com.zarv.game;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.util.UUID;

/**
 * Stands in for the game's Android activity on a desktop. It offers the device and account
 * services that the native library calls: the writable directory, a stable device identifier,
 * and the web, text-entry and account requests, which are printed and whose state is kept (no
 * view is shown).
 *
 * <p>All calls arrive on the renderer's thread.
 */
public final class ZarvGame {
    /** The file in the writable directory that keeps the device identifier. */
    static final String DEVICE_ID_FILE = ".device-id";

    private static volatile ZarvGame running;

    private final Path writableDirectory;
    private String deviceId;
    private String webViewUrl;
    private int[] webViewFrame;
    private int[] textViewOrigin;
    private String editText = "";
    private String editHint = "";
    private String domain = "";
    private String appVersion = "";
    private boolean loggedIn;

    /** Creates the activity that is running from now on; `writableDirectory` is its storage. */
    public ZarvGame(String writableDirectory) {
        this.writableDirectory = Paths.get(writableDirectory).toAbsolutePath().normalize();
        running = this;
    }

    /** The running activity, or null before one was created. */
    public static ZarvGame getInstance() {
        return running;
    }

    /** The writable directory, created if missing, ending in '/'; "" without an activity. */
    public static String getPhonePath() {
        ZarvGame game = running;
        return game == null ? "" : game.phonePath();
    }

    /** An identifier that stays the same across runs with the same writable directory. */
    public static String getDeviceID() {
        ZarvGame game = running;
        return game == null ? "" : game.deviceId();
    }

    public static void openURL(String url) {
        say("openURL " + url);
    }

    public static void accountLogin() {
        ZarvGame game = running;
        if (game == null) {
            say("accountLogin");
            return;
        }
        game.loggedIn = true;
        say("accountLogin (domain " + game.domain + ", app version " + game.appVersion + ")");
    }

    public static void accountLogout() {
        ZarvGame game = running;
        if (game != null) game.loggedIn = false;
        say("accountLogout");
    }

    public static void setDomain(String domain) {
        ZarvGame game = running;
        if (game != null) game.domain = domain;
        say("setDomain " + domain);
    }

    public static void setAppVersion(String version) {
        ZarvGame game = running;
        if (game != null) game.appVersion = version;
        say("setAppVersion " + version);
    }

    public void openWebView(String url, int x, int y, int width, int height) {
        webViewUrl = url;
        webViewFrame = new int[] {x, y, width, height};
        say("openWebView " + url + " at (" + x + ", " + y + ") size " + width + " x " + height);
    }

    public void removeWebView() {
        say(webViewUrl == null ? "removeWebView (none shown)" : "removeWebView " + webViewUrl);
        webViewUrl = null;
        webViewFrame = null;
    }

    public void showTextView(int x, int y) {
        textViewOrigin = new int[] {x, y};
        say("showTextView at (" + x + ", " + y + ")");
    }

    public void removeEditView() {
        say(textViewOrigin == null ? "removeEditView (none shown)" : "removeEditView");
        textViewOrigin = null;
    }

    public String getEditText() {
        return editText;
    }

    public void setEditText(String text) {
        editText = text == null ? "" : text;
        say("setEditText " + editText);
    }

    public void setEditHint(String hint) {
        editHint = hint == null ? "" : hint;
        say("setEditHint " + editHint);
    }

    /**
     * Keyboard input, as a phone's keyboard gives it to the text-entry view while that is shown:
     * the text is appended to the view's text. False when the view is not shown, so the input goes
     * to the game instead.
     */
    public boolean typeIntoTextView(String text) {
        if (textViewOrigin == null) return false;
        editText += text;
        say("typed into the text view: " + editText);
        return true;
    }

    /** The keyboard's delete key for the shown text-entry view: removes the last character. */
    public boolean deleteBackwardInTextView() {
        if (textViewOrigin == null) return false;
        if (!editText.isEmpty()) {
            editText = editText.substring(0, editText.offsetByCodePoints(editText.length(), -1));
        }
        say("typed into the text view: " + editText);
        return true;
    }

    /** The open web view's URL, or null when none is open. */
    public String webViewUrl() {
        return webViewUrl;
    }

    /** The open web view's x, y, width and height, or null when none is open. */
    public int[] webViewFrame() {
        return webViewFrame == null ? null : webViewFrame.clone();
    }

    /** Where the text-entry view is shown (x, y), or null when it is not shown. */
    public int[] textViewOrigin() {
        return textViewOrigin == null ? null : textViewOrigin.clone();
    }

    public String editHint() {
        return editHint;
    }

    public String domain() {
        return domain;
    }

    public String appVersion() {
        return appVersion;
    }

    public boolean isLoggedIn() {
        return loggedIn;
    }

    private String phonePath() {
        try {
            Files.createDirectories(writableDirectory);
        } catch (IOException e) {
            System.err.println("ZarvGame: cannot create " + writableDirectory + ": " + e);
        }
        String path = writableDirectory.toString();
        return path.endsWith("/") ? path : path + "/";
    }

    private synchronized String deviceId() {
        if (deviceId != null) return deviceId;
        Path file = Paths.get(phonePath(), DEVICE_ID_FILE);
        try {
            if (Files.isRegularFile(file)) {
                String stored = new String(Files.readAllBytes(file), StandardCharsets.UTF_8).trim();
                if (!stored.isEmpty()) {
                    deviceId = stored;
                    return deviceId;
                }
            }
        } catch (IOException e) {
            System.err.println("ZarvGame: cannot read " + file + ": " + e);
        }
        deviceId = UUID.randomUUID().toString();
        store(file, deviceId);
        return deviceId;
    }

    // Written beside and moved in place, so a crash never leaves a half-written identifier.
    private static void store(Path file, String text) {
        Path partial = file.resolveSibling(file.getFileName() + ".partial");
        try {
            Files.write(partial, (text + "\n").getBytes(StandardCharsets.UTF_8));
            Files.move(partial, file, StandardCopyOption.REPLACE_EXISTING,
                    StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException e) {
            System.err.println("ZarvGame: cannot store " + file + ": " + e);
        }
    }

    private static void say(String message) {
        System.out.println("ZarvGame: " + message);
    }
}
