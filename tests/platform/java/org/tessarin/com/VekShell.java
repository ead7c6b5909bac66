package org.tessarin.com;

/** The shell's folders, answered to the library's folder queries. */
public class VekShell {
    static String internalFilesDir = "";
    static String externalFilesDir = "";
    static String externalStorageDir = "";
    static int folderQueries = 0;

    public static String getInternalFilesDir() {
        folderQueries++;
        return internalFilesDir;
    }

    public static String getExternalFilesDir() {
        folderQueries++;
        return externalFilesDir;
    }

    public static String getExternalStorageDir() {
        folderQueries++;
        return externalStorageDir;
    }
}
