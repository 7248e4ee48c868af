// Filled in by the headless backend implementation.
