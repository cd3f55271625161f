// The typed one-line expressions that give the parameters of actions in action programs, for
// example: locals.position + (0 0 ~(1.0 2.5))
grammar ActionExpression;

expression_main: expression EOF;

// Only the last alternative is left-recursive: '+' and '-' have equal rank and group from the
// left, so a - b + c reads as (a - b) + c.
expression:
	value_expression
	| random_range_expression
	| parenthesis_expression
	| variable_reference_expression
	| expression (PLUS | MINUS) expression;

parenthesis_expression: L_PAREN expression R_PAREN;

value_expression: literal_expression | vec3d_constructor;

literal_expression: FLOAT | INT | STRING;

variable_reference_expression: IDENTIFIER (DOT IDENTIFIER)*;

// Operands stand side by side, separated only by blanks: ~(1 5), (0 -1 2.5).
random_range_expression: RAND_L_PAREN expression expression R_PAREN;

vec3d_constructor: L_PAREN expression expression expression R_PAREN;

// The token order fixes the token type numbers and decides between matches of equal length. A '-'
// directly before a digit belongs to the number, so "1 -2" is two numbers and only "1 - 2" is a
// subtraction. OTHER takes every character nothing else does, so the lexer never fails and stray
// characters become syntax errors of the parser.
PLUS: '+';
MINUS: '-';
FLOAT: '-'? [0-9]+ '.' [0-9]+;
INT: '-'? [0-9]+;
RAND_L_PAREN: '~(';
L_PAREN: '(';
R_PAREN: ')';
IDENTIFIER: [a-zA-Z] [a-zA-Z0-9]*;
DOT: '.';
STRING: '"' .*? '"';
SPACE: [ \t\n\r] -> skip;
OTHER: .;
