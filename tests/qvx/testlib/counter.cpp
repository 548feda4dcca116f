// A small library with state of its own, loaded by the tests of outside
// libraries: each loaded instance counts its calls. The counter is an
// exported global, as in a closed library, so that two instances sharing
// symbols would show.

extern "C" {

__attribute__((visibility("default"))) int qvtest_counter = 0;

__attribute__((visibility("default"))) int qvtest_next() { return ++qvtest_counter; }

__attribute__((visibility("default"))) const int* qvtest_state() { return &qvtest_counter; }

}
