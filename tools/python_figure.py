# The figure of the README's section "From Python" (docs/python-envelope.png),
# made by the script the section shows: the worked channel run through the
# Python module, the envelope of the greatest depth along the channel with
# the arrival time of the wave, and the hydrographs at three nodes.
#
#   PYTHONPATH=build/default/src/python /usr/bin/python3 tools/python_figure.py docs/python-envelope.png
#
# tools/python_figure builds the module and runs it so.
import sys

import matplotlib
matplotlib.use("Agg")

# ---- the README's script, from here
import floodwave
import matplotlib.pyplot as plt

run = floodwave.run(B=10, m=2, Jf=0.0005, n=0.03, hn=2.5, LT=5000,
                    TPEAK=3600, QMAX=300, TDECAY=7200, DT=0.125, TMAX=7200, NFREQ=8)

fig, (along, at) = plt.subplots(2, 1, figsize=(8, 7), constrained_layout=True)
along.plot(run.x, run.envelope.H, color="tab:blue")
along.set(xlabel="distance from the upstream end (m)", ylabel="greatest depth (m)",
          title=f"Envelope over every step of {run.DT} s, and the arrival of the wave")
arrival = along.twinx()
arrival.plot(run.x, run.arrival / 60, "--", color="tab:red")
arrival.set_ylabel("arrival (min)", color="tab:red")

for node in (1, 51, 101):
    at.plot(run.time / 3600, run.Q[:, node - 1], label=f"node {node}, x = {run.x[node - 1]:.0f} m")
at.set(xlabel="time (h)", ylabel="discharge (m3/s)", title="Hydrographs")
at.legend()
fig.savefig(sys.argv[1], dpi=100, metadata={"Software": None})
