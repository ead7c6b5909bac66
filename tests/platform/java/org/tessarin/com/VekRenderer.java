package org.tessarin.com;

/** The renderer's entries into the library. */
public class VekRenderer {
    public static native void nativeInit(int width, int height);
}
