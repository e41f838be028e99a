// The source the GUI tests' precompiled header is made with.
