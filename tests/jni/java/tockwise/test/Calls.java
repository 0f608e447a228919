package tockwise.test;

import java.util.ArrayList;
import java.util.List;

// Every call a stand-in receives, in order; the native test reads it back.
// A call whose method name equals failAt throws instead of completing.
public final class Calls {
    private static final List<String> log = new ArrayList<>();
    public static String failAt = "";
    private static int ids = 0;
    public static final String sample = "nul\0 \u00e9 \ud83d\ude00";

    private Calls() {}

    public static void record(String method, String detail) {
        log.add(detail.isEmpty() ? method : method + " " + detail);
        if (method.equals(failAt)) throw new IllegalStateException("stand-in refused " + method);
    }

    // Object numbers restart with every clear, so a test can name them.
    public static int nextId() { return ++ids; }

    public static String[] lines() { return log.toArray(new String[0]); }

    public static void clear() {
        log.clear();
        failAt = "";
        ids = 0;
    }
}
