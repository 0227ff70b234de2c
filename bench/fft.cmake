# FFTW is a yardstick for the benchmark only; the program has its own FFT.
pkg_check_modules(FFTW3 REQUIRED IMPORTED_TARGET fftw3)
target_link_libraries(bench_fft PRIVATE PkgConfig::FFTW3)
