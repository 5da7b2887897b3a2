# data benchmarks
