# A spurious-response chart of a receive mixer, drawn by gnuplot: every product line
# F_IF = M * F_SIG - N * F_LO with 0 < |M| + |N| <= 5 over the input 2..18 and output 0.5..6
# window, L.O. 20, tics every 1 and 0.5 with grids, each line labelled "M,N", and the input
# (4.5, 15.5) and output (1.25, 5.25) filter boundaries. A generic peer for the whole-run
# benchmark: the same chart, as a plotting program of its own makes it.
# Run: gnuplot typical_chart.gp   (writes peer_chart.png in the current folder)
lo = 20.0
order = 5
xmin = 2.0; xmax = 18.0; ymin = 0.5; ymax = 6.0

set terminal pngcairo size 1100,850 font "Sans,9"
set output "peer_chart.png"
set xrange [xmin:xmax]
set yrange [ymin:ymax]
set xtics 1
set ytics 0.5
set grid xtics ytics
set xlabel "INPUT FREQUENCY"
set ylabel "OUTPUT FREQUENCY"
set title sprintf("SPUR CHART   L.O. = %g   MAX ORDER = %d", lo, order)

# A label at the middle of the part of each line inside the window.
do for [m = -order:order] {
    do for [n = -order:order] {
        if (m != 0 && abs(m) + abs(n) <= order) {
            x1 = (ymin + n * lo) / m
            x2 = (ymax + n * lo) / m
            a = (x1 < x2 ? x1 : x2)
            b = (x1 < x2 ? x2 : x1)
            a = (a > xmin ? a : xmin)
            b = (b < xmax ? b : xmax)
            if (a < b) {
                xm = (a + b) / 2
                set label sprintf("%d,%d", m, n) at xm, m * xm - n * lo font "Sans,7" front
            }
        }
    }
}
set arrow from 4.5, ymin to 4.5, ymax nohead dt 2 lw 2
set arrow from 15.5, ymin to 15.5, ymax nohead dt 2 lw 2
set arrow from xmin, 1.25 to xmax, 1.25 nohead dt 2 lw 2
set arrow from xmin, 5.25 to xmax, 5.25 nohead dt 2 lw 2

set samples 2
set clip two
plot for [m = -order:order] for [n = -order:order] \
     (m != 0 && abs(m) + abs(n) <= order ? m * x - n * lo : 1/0) notitle lc rgb "black"
