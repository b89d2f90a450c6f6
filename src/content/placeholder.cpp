// Scene building lands here.
