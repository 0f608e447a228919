package tockwise.test;

import android.content.Intent;

// The running host activity the share starts its chooser from.
public final class HostActivity {
    private static final HostActivity running = new HostActivity();

    public static HostActivity current() {
        Calls.record("current", "");
        return running;
    }

    public void startActivity(Intent intent) {
        Calls.record("startActivity", intent.toString());
    }
}
