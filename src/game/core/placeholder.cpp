// The core framework lands here.
