package org.tessarin.com;

/** A native crash, carrying the path of its minidump. */
public class NativeException extends Exception {
    private static final long serialVersionUID = 1L;
    private final String dumpPath;

    public NativeException(String dumpPath) {
        super("native crash, dump " + dumpPath);
        this.dumpPath = dumpPath;
    }

    public String getDumpPath() {
        return dumpPath;
    }
}
