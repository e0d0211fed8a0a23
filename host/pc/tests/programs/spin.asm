; Runs forever without waiting: a slice always runs to its budget.
        org 100h
spin:   inc ax
        jmp spin
