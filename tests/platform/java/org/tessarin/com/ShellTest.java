package org.tessarin.com;

import java.io.BufferedReader;
import java.io.File;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.List;

/**
 * A small Java shell: loads the library into this JVM as the device shell
 * does, starts the game through the renderer's init entry, runs frames,
 * and checks that a native crash in a child JVM reaches handleException.
 *
 * Usage: ShellTest run LIBVEK2 LIBTESTSHELL PACKAGE WORKDIR
 *        ShellTest crash LIBVEK2 LIBTESTSHELL WORKDIR   (the child)
 */
public class ShellTest {
    private static int failures = 0;

    private static void check(boolean condition, String what) {
        System.out.println((condition ? "ok   " : "FAIL ") + what);
        if (!condition) failures++;
    }

    private static void load(String vek2, String testShell) {
        System.load(vek2);
        System.load(testShell);
    }

    private static File folder(File root, String name) {
        File dir = new File(root, name);
        dir.mkdirs();
        return dir;
    }

    public static void main(String[] args) throws Exception {
        if (args.length >= 4 && args[0].equals("crash")) {
            crashChild(args[1], args[2], new File(args[3]));
            return;
        }
        if (args.length < 5 || !args[0].equals("run")) {
            System.err.println("usage: ShellTest run LIBVEK2 LIBTESTSHELL PACKAGE WORKDIR");
            System.exit(2);
        }
        File work = new File(args[4]);
        runGame(args[1], args[2], args[3], work);
        runCrashChild(args[1], args[2], work);
        System.out.println(failures == 0 ? "all checks passed" : failures + " checks failed");
        System.exit(failures == 0 ? 0 : 1);
    }

    private static void runGame(String vek2, String testShell, String pkg, File work) throws IOException {
        load(vek2, testShell);
        check(VekTestShell.nativeOnLoadAnswer() == 0x10004, "JNI_OnLoad answers JNI version 1.4");

        VekShell.internalFilesDir = folder(work, "files").getAbsolutePath();
        VekShell.externalFilesDir = folder(work, "external").getAbsolutePath();
        VekShell.externalStorageDir = folder(work, "storage").getAbsolutePath();
        VekTestShell.nativeSetPackagePath(pkg);
        VekTestShell.nativeUseVirtualClock(0);
        VekRenderer.nativeInit(1366, 768);
        check(VekShell.folderQueries >= 3, "the library asked the shell's folder queries");
        VekRenderer.nativeInit(1366, 768); // a re-created surface starts nothing again
        VekTestShell.nativeRunFrames(5, 1.0 / 60);
        VekActivity.nativeNetworkSwitch(2);

        File log = new File(VekShell.externalFilesDir, "VEK2.log");
        check(log.isFile(), "VEK2.log is written into the external files folder");
        String text = log.isFile() ? new String(Files.readAllBytes(log.toPath()), StandardCharsets.UTF_8) : "";
        check(text.contains("The SD Path is : " + VekShell.externalStorageDir), "the external storage folder reached the search paths");
        check(count(text, "CallLua Begin! ") == 1, "the main script started once");
        check(text.contains("[demo]"), "the main script ran and printed");
        // The device queries answer through the shell's static methods.
        check(text.contains("get current language " + VekShell.LANGUAGE), "ZRN_Device_Language asks the shell");
        check(text.contains("package version: " + VekShell.BUNDLE_VERSION), "ZRN_App_BundleVersion asks the shell");
        check(text.contains("device id: " + VekShell.DEVICE_UUID.length() + " characters"), "ZRN_Device_UUID asks the shell");
        check(text.contains("session id matches the device id: true"), "the offline login's session id is the shell's device id");
        check(new File(VekShell.internalFilesDir, "assets/version.ini").isFile(), "the package's assets were unpacked into the installed assets folder");
        VekActivity.nativeExit();
        // The teardown runs on the rendering thread, in place of its next frame.
        VekTestShell.nativeRunFrames(1, 1.0 / 60);
        String after = new String(Files.readAllBytes(log.toPath()), StandardCharsets.UTF_8);
        check(after.contains("exit sdk!"), "the exit entry logged the SDK's exit");
    }

    private static int count(String text, String part) {
        int n = 0;
        for (int at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + part.length())) n++;
        return n;
    }

    private static void runCrashChild(String vek2, String testShell, File work) throws Exception {
        File reports = folder(work, "reports");
        String java = System.getProperty("java.home") + File.separator + "bin" + File.separator + "java";
        List<String> command = new ArrayList<>();
        command.add(java);
        command.add("-cp");
        command.add(System.getProperty("java.class.path"));
        command.add(ShellTest.class.getName());
        command.add("crash");
        command.add(vek2);
        command.add(testShell);
        command.add(reports.getAbsolutePath());
        ProcessBuilder builder = new ProcessBuilder(command);
        builder.redirectErrorStream(true);
        // The JVM's signal chaining lets the library's crash handler sit
        // behind the JVM's own handlers.
        File jsig = new File(System.getProperty("java.home"), "lib/libjsig.so");
        if (jsig.isFile()) builder.environment().put("LD_PRELOAD", jsig.getAbsolutePath());
        builder.directory(work);
        Process child = builder.start();
        StringBuilder output = new StringBuilder();
        try (BufferedReader in = new BufferedReader(new InputStreamReader(child.getInputStream(), StandardCharsets.UTF_8))) {
            String line;
            while ((line = in.readLine()) != null) output.append(line).append('\n');
        }
        int status = child.waitFor();
        String text = output.toString();
        boolean handled = false;
        for (String line : text.split("\n")) {
            if (line.startsWith("handleException ") && line.contains(reports.getAbsolutePath()) && line.contains("exists=true"))
                handled = true;
        }
        check(handled, "handleException received the dump of the child's crash");
        check(text.contains("crash handling installed"), "the child installed crash handling");
        check(status != 0, "the crashed child did not exit normally");
        if (!handled) System.out.println(text);
    }

    private static void crashChild(String vek2, String testShell, File reports) {
        load(vek2, testShell);
        NativeExceptionHandler.nativeRelease(); // nothing installed yet: does nothing
        NativeExceptionHandler.nativeSetReportsDirectory(reports.getAbsolutePath());
        NativeExceptionHandler.nativeSetReportsDirectory(reports.getAbsolutePath());
        System.out.println("crash handling installed");
        System.out.flush();
        VekTestShell.nativeCrash();
        System.out.println("still alive after the crash");
    }
}
