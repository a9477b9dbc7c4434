# winpath <host path>: the path as the programs under Wine see it, on Wine's Z: drive, which
# maps the host's root. Sourced by the scripts, the benchmarks and the build's wine-run.
winpath() { echo "Z:$(realpath -ms "$1" | tr / '\\')"; }
