# print benchmarks
